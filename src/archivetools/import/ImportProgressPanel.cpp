#include "archivetools/import/ImportProgressPanel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "platform/prompt/Prompt.h"

namespace archivetools {

ImportProgressPanel::ImportProgressPanel(QWidget* parent)
    : QWidget(parent), caption_(new QLabel(this)), bar_(new QProgressBar(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(caption_);
  layout->addWidget(bar_, 1);
  bar_->setRange(0, 100);
  hide();
}

void ImportProgressPanel::started(const QString& caption) {
  caption_->setText(caption);
  bar_->setValue(0);
  show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ImportProgressPanel::moved(int percent) {
  bar_->setValue(percent);
  // Painting and timers go on; clicks wait until the run is over.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ImportProgressPanel::finished() {
  hide();
}

void ImportProgressPanel::showMessage(const QString& message) {
  platform::Prompt::message(message, window());
}

QString ImportProgressPanel::caption() const {
  return caption_->text();
}

int ImportProgressPanel::percent() const {
  return bar_->value();
}

}  // namespace archivetools
