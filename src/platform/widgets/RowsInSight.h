#pragma once

#include <QObject>

class QTableView;

namespace platform {

// Keeps a list at least tall enough for `rows` rows under its titles, however its font and
// style come to set its row height (they are known only once the list is in its window).
class RowsInSight : public QObject {
  Q_OBJECT

 public:
  // Lives as long as `view`.
  static void keep(QTableView* view, int rows);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RowsInSight(QTableView* view, int rows);
  void fit();

  QTableView* view_;
  int rows_;
};

}  // namespace platform
