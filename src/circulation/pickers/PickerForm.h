#pragma once

#include <QColor>
#include <QDialog>
#include <QList>
#include <functional>

#include "circulation/pickers/PickerList.h"
#include "platform/grid/ColourLegend.h"

class QAction;

namespace platform {
class DataGrid;
}

namespace circulation {

// What differs between the pickers' windows besides their lists.
struct PickerLook {
  using RowColour = std::function<QColor(const PickerList& list, int row)>;

  QString objectName;
  QString caption;
  QString gridName;
  int frozenColumns = 0;
  RowColour rowColour;
  QList<platform::ColourLegend::Entry> legend;

  // Cream and white rows in turn, the first row white.
  static RowColour alternateRows();
};

// A modal list from which the operator chooses one row. It is made once and kept (see
// PickerKeeper.h): the list is read when it is made, and the current row and sort stay from
// one use to the next. The caller sets Chosen to 0, shows it with exec() and, when
// hasChosenRow(), reads what it needs with chosenValue(). Enter takes the current row, as
// "确认" does.
class PickerForm : public QDialog {
  Q_OBJECT

 public:
  PickerForm(const db::Database& database, PickerListing listing, PickerLook look, QWidget* parent = nullptr);

  // 1 after "确认", 0 after "放弃" or the close box, and whenever the picker is shown.
  int Chosen = 0;
  // Whether the operator confirmed a row: "确认" on an empty list chooses nothing.
  bool hasChosenRow() const { return Chosen == 1 && list_.rowCount() > 0; }
  // A value of the chosen (current) row by field name; null when there is none.
  QVariant chosenValue(const QString& field) const { return list_.currentValue(field); }

  PickerList& list() { return list_; }
  const PickerList& list() const { return list_; }
  platform::DataGrid* grid() const { return grid_; }

  QAction* LookupBtn;
  QAction* OkBtn;
  QAction* CloseBtn;

 public slots:
  void OkBtnClick();
  void CencelBtnClick();
  void LookupBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void readFailed(const QString& message);
  void buildGrid(const PickerLook& look);
  QAction* toolButton(const char* name, const QString& caption, const QKeySequence& key);

  PickerList list_;
  platform::DataGrid* grid_;
  bool placed_ = false;
};

}  // namespace circulation
