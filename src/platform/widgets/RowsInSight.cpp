/*
 * Sets a table view's minimum height from its header, rows, frame and scroll bar, and sets it
 * again whenever the view is shown, polished or restyled.
 */
#include "platform/widgets/RowsInSight.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace platform {

RowsInSight::RowsInSight(QTableView* view, int rows) : QObject(view), view_(view), rows_(rows) {}

void RowsInSight::keep(QTableView* view, int rows) {
  auto* keeper = new RowsInSight(view, rows);
  view->installEventFilter(keeper);
  keeper->fit();
}

bool RowsInSight::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Polish:
      fit();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void RowsInSight::fit() {
  const int titles =
      view_->horizontalHeader()->isHidden() ? 0 : view_->horizontalHeader()->sizeHint().height();
  // For example, a header of 24, 10 rows of 30, a frame of 1 and a scroll bar of 17 give 24 + 300
  // + 2 + 17 = 343 pixels; room for the scroll bar is kept whether it shows or not.
  view_->setMinimumHeight(titles + rows_ * view_->verticalHeader()->defaultSectionSize() +
                          2 * view_->frameWidth() + view_->horizontalScrollBar()->sizeHint().height());
}

}  // namespace platform
