#pragma once

#include <QList>
#include <QPointer>
#include <QTableView>

namespace platform {

class GridHeader;

// The table of a grid. Frozen leading columns are a second view laid over its left edge,
// sharing model, selection and vertical scrolling, so they stay in place while the other
// columns scroll sideways beneath.
class GridTableView : public QTableView {
  Q_OBJECT

 public:
  explicit GridTableView(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;

  // The model columns kept in place, in their shown order; empty: none.
  void setFrozenColumns(const QList<int>& columns);
  QList<int> frozenColumns() const { return frozen_; }
  QTableView* frozenView() const { return frozenView_; }
  GridHeader* gridHeader() const { return header_; }
  GridHeader* frozenHeader() const { return frozenHeader_; }
  // The width the frozen columns take over the left of the viewport.
  int frozenWidth() const;
  // A column's left edge in this view's coordinates, as the person sees it; hidden: -1.
  int shownColumnPosition(int column) const;

  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  // Re-reads the order and visibility of the columns into the frozen view.
  void syncFrozenColumns();

  // The rows refused the value being written back: its editor stays open with the text.
  void valueRefused();

 signals:
  void titleClicked(int column);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 protected slots:
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  void placeFrozenView();

  GridHeader* header_ = nullptr;
  QTableView* frozenView_ = nullptr;
  GridHeader* frozenHeader_ = nullptr;
  QList<int> frozen_;
  bool committing_ = false;
  bool refused_ = false;
  QPointer<QWidget> refusedEditor_;
};

}  // namespace platform
