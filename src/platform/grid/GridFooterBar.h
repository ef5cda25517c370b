#pragma once

#include <QWidget>
#include <functional>

namespace platform {

class GridTableView;

// The footer row under a grid's rows: one cell per shown column, lined up with the column
// above it, frozen columns included.
class GridFooterBar : public QWidget {
  Q_OBJECT

 public:
  struct Cell {
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft;
  };
  using CellSource = std::function<Cell(int column)>;

  GridFooterBar(GridTableView* view, CellSource source, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  GridTableView* view_;
  CellSource source_;
};

}  // namespace platform
