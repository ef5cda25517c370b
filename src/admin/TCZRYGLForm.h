#pragma once

#include "admin/OperatorRegister.h"
#include "shell/ChildWindow.h"

class QPushButton;

namespace platform {
class DataGrid;
}

namespace shell {
class TBookMainForm;
}

namespace admin {

// "操作人员管理": the operators on the left, the current one's rights on the right.
class TCZRYGLForm : public shell::ChildWindow {
  Q_OBJECT

 public:
  explicit TCZRYGLForm(const db::Database& database, QWidget* parent = nullptr);

  // Registers the window under its menu entry.
  static void registerWith(shell::TBookMainForm& mainForm);

  bool hasUnsavedRows() const override { return operators_.hasPendingChanges(); }
  bool saveRows() override;

  OperatorRegister& operators() { return operators_; }
  platform::DataGrid* CZRYDBGridEh;
  platform::DataGrid* CZQXDBGridEh;
  QPushButton* AppendBtn;
  QPushButton* DelBtn;
  QPushButton* SaveBtn;
  QPushButton* CloseBtn;

 private:
  void FormCreate();
  void buildGrids();
  void AppendBtnClick();
  void DelBtnClick();
  QPushButton* button(const QString& name, const QString& caption, const QKeySequence& key);

  OperatorRegister operators_;
};

}  // namespace admin
