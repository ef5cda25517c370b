#pragma once

#include <functional>

#include "admin/classes/BookClassRegister.h"
#include "shell/ChildWindow.h"

class QPushButton;

namespace platform {
class DataGrid;
}

namespace shell {
class TBookMainForm;
}

namespace admin {

class ClassTreeView;

// "图书分类维护": the book class tree beside a grid of the same classes, kept in step; classes
// are added, renamed and deleted in memory and written by 保存, imported and exported.
class TBookTypeForm : public shell::ChildWindow {
  Q_OBJECT

 public:
  // Asks where the export goes, proposing a name; empty when the operator gave none.
  using PathChooser = std::function<QString(const QString& proposed)>;

  explicit TBookTypeForm(const db::Database& database, QWidget* parent = nullptr);

  // Registers the window under its menu entry.
  static void registerWith(shell::TBookMainForm& mainForm);

  bool hasUnsavedRows() const override { return classes_.hasPendingChanges(); }
  bool saveRows() override;

  // Where the export's file dialog is replaced (tests).
  void setSavePathChooser(PathChooser chooser) { chooseSavePath_ = std::move(chooser); }

  BookClassRegister& classes() { return classes_; }
  ClassTreeView* DeptdxDBTreeView;
  platform::DataGrid* DBGridEh;
  QPushButton* AppendBrerBtn;
  QPushButton* AppendSubBtn;
  QPushButton* DelBtn;
  QPushButton* SaveBtn;
  QPushButton* FromExcelBtn;
  QPushButton* ToExcelBtn;
  QPushButton* CloseBtn;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void buildGrid();
  void AppendBrerBtnClick();
  void AppendSubBtnClick();
  void append(int (BookClassRegister::*add)());
  void DelBtnClick();
  void FromExcelBtnClick();
  void ToExcelBtnClick();
  QPushButton* button(const QString& name, const QString& caption, const QKeySequence& key = {});

  BookClassRegister classes_;
  PathChooser chooseSavePath_;
};

}  // namespace admin
