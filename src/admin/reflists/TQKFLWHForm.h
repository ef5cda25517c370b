#pragma once

#include <QDialog>

#include "admin/reflists/ReferenceList.h"
#include "admin/reflists/ReferenceListEditor.h"

namespace shell {
class TBookMainForm;
}

namespace admin {

// "期刊分类维护": the periodical classes, in a dialog made afresh for every opening. 增加
// numbers the new class after the rows shown; a code used twice fails the save as a whole.
class TQKFLWHForm : public QDialog {
  Q_OBJECT

 public:
  explicit TQKFLWHForm(const db::Database& database, QWidget* parent = nullptr);

  // Registers the dialog under its menu entry.
  static void registerWith(shell::TBookMainForm& mainForm);

  ReferenceListEditor* editor() const { return editor_; }
  platform::DataGrid* dmdzbDBGridEh = nullptr;

 public slots:
  // Closing, by 返回, the close box or Escape, asks first about pending rows.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ReferenceList list_;
  ReferenceListEditor* editor_;
  bool placed_ = false;
};

}  // namespace admin
