#pragma once

#include "books/archive/BookArchive.h"
#include "platform/report/RunReportTemplate.h"
#include "shell/ChildWindow.h"
#include "shell/ProgramValues.h"

class QComboBox;
class QPlainTextEdit;

namespace admin {
class ClassTreeView;
}

namespace platform {
class ArchiveToolBar;
class CurrentRowEditors;
class ButtonLineEdit;
class DataGrid;
}  // namespace platform

namespace books {

// The book archive browsed by class: the class tree beside the books of the chosen class and
// its subtree, the current book's editors below them. The register edits (every change
// pending until 保存); the query window, made of the same parts, only reads.
class BookArchiveWindow : public shell::ChildWindow {
  Q_OBJECT

 public:
  BookArchiveWindow(const shell::ProgramValues& values, BookArchiveKind kind, const QString& title,
                    QWidget* parent = nullptr);
  ~BookArchiveWindow() override;

  bool hasUnsavedRows() const override { return archive_.hasPendingChanges(); }
  bool saveRows() override;

  BookArchive& archive() { return archive_; }

  platform::ArchiveToolBar* toolBar;
  admin::ClassTreeView* typedxDBTreeView;
  platform::DataGrid* TSDADBGridEh;
  QComboBox* BookTypeDBLookupComboBox = nullptr;          // the register's class drop-down
  platform::ButtonLineEdit* CBSMCDBButtonEdit = nullptr;  // the register's publisher box
  QPlainTextEdit* TSZYDBMemo;

 private:
  bool editable() const { return archive_.kind().editable; }
  QWidget* buildEditors();
  QWidget* editorFor(const QString& field);
  void fillPickList(QComboBox* list, const QStringList& items);
  void buildGrid();
  void connectToolBar();

  void FormCreate();
  void typedxDBTreeViewChange();
  // A click on the class already chosen lists it when nothing is listed yet (the root alone).
  void typedxDBTreeViewClick();
  void UpdateEditState();
  // Whatever walks every row of the list (find, export, labels, batch modification) reads the
  // rows still to come first.
  void readEveryRow();
  void readFailed(const QString& message);
  void SerchBtnClick();
  void AppendBtnClick();
  void DelBtnClick();
  void ChangBtnClick();
  void FromExcelbtnClick();
  void ToExcelBtnClick();
  void LookUpBtnClick();
  void CBSMCDBButtonEditPropertiesButtonClick();
  void runLabels(report::ReportAction action);
  // 是 saves (a failed save stops), 否 goes on, 取消 stops: false.
  bool askToSaveFirst();

  const shell::ProgramValues& values_;
  BookArchive archive_;
  platform::CurrentRowEditors* editors_ = nullptr;
  bool treeReady_ = false;
  bool listFailed_ = false;  // the list is closed after a failed statement
};

}  // namespace books
