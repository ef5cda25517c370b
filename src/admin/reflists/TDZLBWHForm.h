#pragma once

#include "admin/reflists/ReferenceListForm.h"

namespace shell {
class TBookMainForm;
}

namespace admin {

// "读者类别维护": The reader categories and their loan rules.
class TDZLBWHForm : public ReferenceListForm {
  Q_OBJECT

 public:
  explicit TDZLBWHForm(const db::Database& database, QWidget* parent = nullptr);

  // Registers the window under its menu entry.
  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace admin
