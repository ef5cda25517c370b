#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace platform {
class DataGrid;
}

namespace admin {

class ReferenceList;

// How an editor looks where the reference lists' editors differ.
struct ReferenceListLook {
  QString title;  // shown at the head of the toolbar; empty: none
  QString gridName;
  QString appendCaption;
  // A click on a title sorts by that column, and Ctrl+F opens the find dialog.
  bool sortsAndFinds = true;
};

// The toolbar and the grid of a reference list's editor, over the list. The grid takes input
// while the list holds rows. The window around it closes when closeRequested() comes.
class ReferenceListEditor : public QWidget {
  Q_OBJECT

 public:
  ReferenceListEditor(ReferenceList& list, const ReferenceListLook& look, QWidget* parent = nullptr);

  // Reads the list unless it was read; a failure is shown and leaves the list empty.
  void FormCreate();
  // Writes the pending rows, what the operator is still typing included; "保存失败！" and
  // false when that fails, with every row still pending, but rows another workstation changed
  // meanwhile, which are read again as stored.
  bool save();

  platform::DataGrid* grid() const { return grid_; }
  QPushButton* AppendBtn;
  QPushButton* DelBtn;
  QPushButton* SaveBtn;
  QPushButton* CloseBtn;

 signals:
  void closeRequested();

 private:
  void AppendBtnClick();
  void DelBtnClick();
  void CloseBtnClick();
  void LookupBtnClick();
  void buildGrid(const ReferenceListLook& look);
  void takeInputWhileRowsExist();
  QPushButton* button(const QString& name, const QString& caption, const QKeySequence& key);

  ReferenceList& list_;
  platform::DataGrid* grid_;
};

}  // namespace admin
