/*
 * Paints the footer row as one boxed cell per shown model column, placed at the view's own column
 * positions moved into the bar's coordinates. Each cell's text and alignment come from the cell
 * source on every paint, so nothing is cached here.
 */
#include "platform/grid/GridFooterBar.h"

#include <QHeaderView>
#include <QPainter>

#include "platform/grid/GridTableView.h"

namespace platform {

GridFooterBar::GridFooterBar(GridTableView* view, CellSource source, QWidget* parent)
    : QWidget(parent), view_(view), source_(std::move(source)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
}

QSize GridFooterBar::sizeHint() const {
  // One text line plus 8 pixels of padding; the width of 100 is only a hint that the layout
  // stretches.
  return {100, fontMetrics().height() + 8};
}

void GridFooterBar::paintEvent(QPaintEvent*) {
  if (!view_->model()) return;
  QPainter painter(this);
  // Turns view positions into bar positions: the view's left edge in the shared parent minus the
  // bar's x. With the view at 10 and the bar at 0, a column at view x 40 paints at bar x 50.
  const int offset = view_->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
  const int viewportLeft = offset + view_->viewport()->x();
  const int viewportRight = viewportLeft + view_->viewport()->width();
  // Scrolled columns may paint only right of this edge, so they never show under the frozen block.
  const int frozenRight = viewportLeft + view_->frozenWidth();
  const QList<int> frozen = view_->frozenColumns();
  const QColor line = palette().color(QPalette::Mid);

  for (int column = 0; column < view_->model()->columnCount(); ++column) {
    const int left = view_->shownColumnPosition(column);
    // Hidden or out-of-range columns come back as -1 and get no cell.
    if (left < 0) continue;
    const QRect cell(offset + left, 0, view_->columnWidth(column), height());
    painter.save();
    // Scrolled columns pass beneath the frozen ones, as they do in the rows above.
    painter.setClipRect(QRect(QPoint(frozen.contains(column) ? viewportLeft : frozenRight, 0),
                              QPoint(viewportRight - 1, height())));
    painter.setPen(line);
    painter.drawRect(cell.adjusted(0, 0, -1, -1));
    const Cell content = source_(column);
    painter.setPen(palette().color(QPalette::ButtonText));
    // Vertical centring is always added to the source's alignment; the text sits 3 pixels in from
    // each side.
    painter.drawText(cell.adjusted(3, 0, -3, 0), int(content.alignment | Qt::AlignVCenter), content.text);
    painter.restore();
  }
}

}  // namespace platform
