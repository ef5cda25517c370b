#pragma once

#include "admin/reflists/ReferenceListForm.h"

namespace shell {
class TBookMainForm;
}

namespace admin {

// "出版社维护": The publishers: their ISBN prefixes and names.
class TCBSWHForm : public ReferenceListForm {
  Q_OBJECT

 public:
  explicit TCBSWHForm(const db::Database& database, QWidget* parent = nullptr);

  // Registers the window under its menu entry.
  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace admin
