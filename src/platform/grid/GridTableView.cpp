#include "platform/grid/GridTableView.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <utility>

#include "platform/grid/GridHeader.h"

namespace platform {

namespace {

void configure(QTableView* view) {
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view->verticalHeader()->hide();
}

}  // namespace

GridTableView::GridTableView(QWidget* parent) : QTableView(parent) {
  header_ = new GridHeader(this);
  setHorizontalHeader(header_);
  configure(this);

  frozenView_ = new QTableView(this);
  frozenView_->setObjectName(QStringLiteral("frozenView"));
  frozenHeader_ = new GridHeader(frozenView_);
  frozenView_->setHorizontalHeader(frozenHeader_);
  configure(frozenView_);
  frozenView_->setFocusPolicy(Qt::NoFocus);
  frozenView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozenView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozenView_->setFrameShape(QFrame::NoFrame);
  frozenView_->hide();

  connect(header_, &QHeaderView::sectionClicked, this, &GridTableView::titleClicked);
  connect(frozenHeader_, &QHeaderView::sectionClicked, this, &GridTableView::titleClicked);
  connect(header_, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    if (frozen_.contains(column) && frozenView_->columnWidth(column) != size) {
      frozenView_->setColumnWidth(column, size);
      placeFrozenView();
    }
  });
  connect(frozenHeader_, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    if (frozen_.contains(column) && columnWidth(column) != size) setColumnWidth(column, size);
  });
  connect(verticalHeader(), &QHeaderView::sectionResized, this,
          [this](int row, int, int size) { frozenView_->setRowHeight(row, size); });
  connect(frozenView_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
          &QAbstractSlider::setValue);
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozenView_->verticalScrollBar(),
          &QAbstractSlider::setValue);
}

void GridTableView::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  frozenView_->setModel(model);
  frozenView_->setSelectionModel(selectionModel());
  syncFrozenColumns();
}

void GridTableView::setFrozenColumns(const QList<int>& columns) {
  frozen_ = columns;
  syncFrozenColumns();
}

void GridTableView::syncFrozenColumns() {
  const int columns = model() ? model()->columnCount() : 0;
  for (int column = 0; column < columns; ++column) {
    frozenView_->setColumnHidden(column, !frozen_.contains(column) || isColumnHidden(column));
    if (frozen_.contains(column)) frozenView_->setColumnWidth(column, columnWidth(column));
  }
  // The same order as here, so the frozen columns show as they stand in the grid.
  for (int visual = 0; visual < header_->count(); ++visual) {
    const int logical = header_->logicalIndex(visual);
    const int from = frozenHeader_->visualIndex(logical);
    if (from != visual) frozenHeader_->moveSection(from, visual);
  }
  header_->setCoveredSections(QSet<int>(frozen_.begin(), frozen_.end()));
  frozenHeader_->setFilterRowShown(header_->filterRowShown());
  for (int column : frozen_) frozenHeader_->setFilterText(column, header_->filterText(column));
  frozenView_->setVisible(!frozen_.isEmpty());
  if (!frozen_.isEmpty()) {
    frozenView_->raise();
    placeFrozenView();
  }
}

int GridTableView::frozenWidth() const {
  int width = 0;
  for (int column : frozen_)
    if (!isColumnHidden(column)) width += columnWidth(column);
  return width;
}

int GridTableView::shownColumnPosition(int column) const {
  if (!model() || column < 0 || column >= model()->columnCount() || isColumnHidden(column)) return -1;
  if (frozen_.contains(column))
    return frozenView_->x() + frozenView_->viewport()->x() + frozenView_->columnViewportPosition(column);
  return viewport()->x() + columnViewportPosition(column);
}

void GridTableView::placeFrozenView() {
  if (frozen_.isEmpty()) return;
  frozenHeader_->setFixedHeight(header_->height());
  frozenView_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), frozenWidth(),
                           viewport()->height() + horizontalHeader()->height());
}

void GridTableView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  placeFrozenView();
}

void GridTableView::updateGeometries() {
  QTableView::updateGeometries();
  placeFrozenView();
}

void GridTableView::inputMethodEvent(QInputMethodEvent* event) {
  // Chinese typed into a cell opens its editor as any typed character does. Qt opens the
  // editor without handing it the text, so the text follows it to the editor, which has the
  // focus from now on.
  const bool typing = !event->commitString().isEmpty() || !event->preeditString().isEmpty();
  if (state() == EditingState || !typing || !edit(currentIndex(), AnyKeyPressed, event)) {
    QTableView::inputMethodEvent(event);
    return;
  }
  QWidget* editor = window()->focusWidget();
  if (editor && viewport()->isAncestorOf(editor)) QCoreApplication::sendEvent(editor, event);
}

QModelIndex GridTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex from = currentIndex();
  const QModelIndex to = QTableView::moveCursor(action, modifiers);
  if (!from.isValid() || !to.isValid() || (action != MoveNext && action != MovePrevious)) return to;
  // Tab past the last cell (Shift+Tab before the first) does not start over at the other end,
  // where the next thing typed would overwrite a row the operator never meant to touch.
  const auto place = [this](const QModelIndex& index) {
    return std::pair(index.row(), horizontalHeader()->visualIndex(index.column()));
  };
  const bool wrapped = action == MoveNext ? place(to) <= place(from) : place(to) >= place(from);
  return wrapped ? QModelIndex() : to;
}

void GridTableView::valueRefused() {
  if (committing_) refused_ = true;
}

void GridTableView::commitData(QWidget* editor) {
  // The message about a refused value takes the focus from the editor, whose delegate then
  // writes back and closes it a second time.
  if (committing_) return;
  committing_ = true;
  refused_ = false;
  QTableView::commitData(editor);
  committing_ = false;
  if (refused_) refusedEditor_ = editor;
}

void GridTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (committing_) return;
  if (editor && editor == refusedEditor_) {
    // The caret stays in the cell with the operator's text, to be put right there.
    refusedEditor_ = nullptr;
    editor->setFocus(Qt::OtherFocusReason);
    return;
  }
  QTableView::closeEditor(editor, hint);
}

void GridTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  const int before = horizontalScrollBar()->value();
  QTableView::scrollTo(index, hint);
  if (!index.isValid() || frozen_.isEmpty()) return;
  if (frozen_.contains(index.column())) {
    // A frozen cell is always in sight sideways: scroll rows only.
    horizontalScrollBar()->setValue(before);
    return;
  }
  const int hidden = frozenWidth() - columnViewportPosition(index.column());
  if (hidden > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}

}  // namespace platform
