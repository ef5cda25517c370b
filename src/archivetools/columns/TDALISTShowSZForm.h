#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace platform {
class DataGrid;
}

namespace archivetools {

// "设置数据列表的显示属性": which Chinese-titled columns of a list grid show, hidden and computed
// ones included, and whether its filter row is on. Made for one use.
class TDALISTShowSZForm : public QDialog {
  Q_OBJECT

 public:
  explicit TDALISTShowSZForm(QWidget* parent = nullptr);

  void LoadColumns(const platform::DataGrid& grid);
  // The caller's side: the dialog over the grid; on 确认 the grid takes the settings.
  static bool Execute(platform::DataGrid& grid, QWidget* parent);

  int Confirmed = 0;

  QCheckBox* xsCheckBox;
  QTableWidget* ListDBGridEh;
  QPushButton* OKBtn;
  QPushButton* CencelBtn;

 private:
  void applyTo(platform::DataGrid& grid) const;

  QList<int> positions_;  // by row: the column's position in the grid
};

}  // namespace archivetools
