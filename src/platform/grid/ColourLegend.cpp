/*
 * Shows one framed, centred label per entry in the entry's colour with black text, in a row a
 * trailing stretch pushes left; the legend hides while it has no entries.
 */
#include "platform/grid/ColourLegend.h"

#include <QHBoxLayout>
#include <QLabel>

namespace platform {

ColourLegend::ColourLegend(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this)) {
  layout_->setContentsMargins(2, 2, 2, 2);
  layout_->addStretch();
}

void ColourLegend::setEntries(const QList<Entry>& entries) {
  qDeleteAll(boxes_);
  boxes_.clear();
  entries_ = entries;
  for (const Entry& entry : entries) {
    auto* box = new QLabel(entry.caption, this);
    box->setFrameShape(QFrame::Box);
    box->setAlignment(Qt::AlignCenter);
    box->setMargin(3);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, entry.colour);
    palette.setColor(QPalette::WindowText, Qt::black);
    box->setPalette(palette);
    // Inserting at the count placed so far keeps boxes in entry order, ahead of the stretch.
    layout_->insertWidget(int(boxes_.size()), box);
    boxes_.append(box);
  }
  setVisible(!entries.isEmpty());
}

}  // namespace platform
