#pragma once

#include "admin/OperatorRegister.h"
#include "shell/ChildWindow.h"

class QPushButton;
class QTableView;

namespace shell {
class TBookMainForm;
}

namespace admin {

class OperatorListModel;
class OperatorRightsModel;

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
  QTableView* CZRYDBGridEh;
  QTableView* CZQXDBGridEh;
  QPushButton* AppendBtn;
  QPushButton* DelBtn;
  QPushButton* SaveBtn;
  QPushButton* CloseBtn;

 private:
  void CZRYADOQueryAfterScroll();
  void AppendBtnClick();
  void DelBtnClick();
  void reloadLists(int operatorId);
  QPushButton* button(const QString& name, const QString& caption, const QKeySequence& key);

  OperatorRegister operators_;
  OperatorListModel* operatorModel_;
  OperatorRightsModel* rightsModel_;
};

}  // namespace admin
