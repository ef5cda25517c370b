#pragma once

#include "admin/reflists/ReferenceListForm.h"

namespace shell {
class TBookMainForm;
}

namespace admin {

// "馆藏位置设置": The holdings locations; the window keeps its own size.
class TGCSJSZForm : public ReferenceListForm {
  Q_OBJECT

 public:
  explicit TGCSJSZForm(const db::Database& database, QWidget* parent = nullptr);

  // Registers the window under its menu entry.
  static void registerWith(shell::TBookMainForm& mainForm);
};

}  // namespace admin
