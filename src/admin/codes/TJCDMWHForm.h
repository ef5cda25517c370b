#pragma once

#include <QDialog>

#include "admin/codes/BasicCodeLists.h"

class QPushButton;

namespace platform {
class DataGrid;
}

namespace shell {
class TBookMainForm;
}

namespace admin {

// "基础代码维护": the categories of the basic codes at the left, the current category's values
// at the right. Values added in several categories are written by one 保存.
class TJCDMWHForm : public QDialog {
  Q_OBJECT

 public:
  explicit TJCDMWHForm(const db::Database& database, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  BasicCodeLists& lists() { return lists_; }
  platform::DataGrid* dmmcDBGridEh;
  platform::DataGrid* dmdzbDBGridEh;
  QPushButton* AppendBtn;
  QPushButton* DelBtn;
  QPushButton* SaveBtn;
  QPushButton* CloseBtn;

 public slots:
  // Closing, by 返回, the close box or Escape, asks first about pending values.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void AppendBtnClick();
  void DelBtnClick();
  bool SaveBtnClick();
  void CloseBtnClick();
  // The value grid takes input while the category shows values.
  void takeInputWhileValuesShow();
  QPushButton* button(const QString& name, const QString& caption, const QString& key);

  BasicCodeLists lists_;
  bool placed_ = false;
};

}  // namespace admin
