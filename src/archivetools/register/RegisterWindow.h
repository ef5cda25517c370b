#pragma once

#include <memory>

#include "archivetools/register/RegisterLook.h"
#include "archivetools/register/RegisterRows.h"
#include "shell/ChildWindow.h"
#include "shell/ProgramValues.h"

class QScrollArea;
class QSplitter;

namespace platform {
class CurrentRowEditors;
class DataGrid;
}  // namespace platform

namespace archivetools {

class ArchiveToolBar;

// The frame of every register (readers, books, periodicals) and of a register's read-only
// query twin: the toolbar and its keys, the classes (when the register has them) beside the
// list, and the current row's form in a scroll area. Its toolbar works alike in every register:
// the question about pending rows before 高级查询, 导入 and closing; every row read before
// 查找, 批量修改, 导出 and printing; Ctrl+A, Ctrl+D, Ctrl+S and Ctrl+Q also while an editor has
// the focus; Enter moves down the form like Tab; whatever runs a condition (高级查询, or the
// one in force for another class or after 导入) waits with the dialog whose 停止 stops it.
// What differs is a RegisterLook and the rows' own rules (RegisterRows).
class RegisterWindow : public shell::ChildWindow {
  Q_OBJECT

 public:
  ~RegisterWindow() override;

  bool hasUnsavedRows() const override;
  bool saveRows() override;

  RegisterRows& registerRows() { return *rows_; }
  const RegisterRows& registerRows() const { return *rows_; }
  platform::DataGrid* grid() const { return grid_; }
  QScrollArea* formArea() const { return formArea_; }

  ArchiveToolBar* toolBar = nullptr;

 protected:
  RegisterWindow(const shell::ProgramValues& values, std::unique_ptr<RegisterRows> rows,
                 QWidget* parent = nullptr);

  // The editors of the current row: the register binds its own before build().
  platform::CurrentRowEditors& editors() { return *editors_; }
  // Ends the construction: opens the rows, lays the window out, connects the toolbar and the
  // keys and chooses the first class. Called last by the register's constructor.
  void build(RegisterLook look);
  const RegisterLook& look() const { return look_; }

  // Called after the rows are read on opening, before the grid shows them.
  virtual void rowsOpened() {}
  // Called when the class pane shows the classes, on opening and after an import.
  virtual void classesShown() {}
  // Called whenever the rows change as a whole or by 添加 and 删除: whether there is a row.
  virtual void editStateChanged(bool hasRows) { (void)hasRows; }
  virtual void rowsSaved() {}

  void UpdateEditState();
  // The rows still to come of a long list, read before whatever walks every row.
  void readEveryRow();
  // Lists the class list's current class by the rows' rule and says what went wrong.
  void chooseCurrentClass();
  // Whether the list was closed by a statement that failed.
  bool listFailed() const { return listFailed_; }
  void runReport(const RegisterPrintItem& item);

  const shell::ProgramValues& values_;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void setUpGrid();
  void layOut();
  QWidget* buildForm();
  void connectToolBar();
  void installKeys();
  void openClasses();
  void giveClassesTheirWidth();
  void readFailed(const QString& message);
  // 是 saves (a failed save stops), 否 goes on, 取消 stops: false.
  bool askToSaveFirst();
  // "保存失败！", or the server out of reach, or where the commit went unanswered, that and the
  // rows read again.
  void sayWhySaveFailed();
  // The row of `key` as the operator knows it (look().rowNameField, as read), else the key.
  QString nameOfRow(const QVariant& key) const;
  // The rows read again under the statement in force; says why when that fails.
  void relistRows();
  // How every listing that may run a condition waits for it, 停止 not clicked yet.
  const ConditionWait& conditionWait();
  // Says `message` about a list that failed, unless the operator stopped its condition.
  void sayListFailed(const QString& message);

  void SerchBtnClick();
  void AppendBtnClick();
  void DelBtnClick();
  void SaveBtnClick();
  void ChangBtnClick();
  void SetListBtnClick();
  void FromExcelBtnClick();
  void ToExcelBtnClick();
  void LookUpBtnClick();

  std::unique_ptr<RegisterRows> rows_;
  RegisterLook look_;
  platform::CurrentRowEditors* editors_;
  platform::DataGrid* grid_;
  QScrollArea* formArea_ = nullptr;
  QSplitter* body_ = nullptr;
  bool classesReady_ = false;
  bool listFailed_ = false;
  bool widthsGiven_ = false;
  ConditionWait conditionWait_;
  bool conditionStopped_ = false;
};

}  // namespace archivetools
