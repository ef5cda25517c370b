#pragma once

#include <QSize>

#include "admin/reflists/ReferenceList.h"
#include "admin/reflists/ReferenceListEditor.h"
#include "shell/ChildWindow.h"

namespace admin {

// The window of a reference list inside the main frame, where they differ.
struct ReferenceListWindow {
  QString objectName;
  QString caption;  // the window's and the toolbar's
  QSize size;       // empty: maximised
};

// A reference list edited in a child window of the main frame: 添加, 删除, 保存 and 返回 over
// its grid; closing with pending rows asks whether to save them.
class ReferenceListForm : public shell::ChildWindow {
  Q_OBJECT

 public:
  ReferenceListForm(const db::Database& database, ReferenceListKind kind, const ReferenceListWindow& window,
                    QWidget* parent = nullptr);

  bool hasUnsavedRows() const override { return list_.hasPendingChanges(); }
  bool saveRows() override { return editor_->save(); }
  bool opensMaximised() const override { return maximised_; }

  ReferenceListEditor* editor() const { return editor_; }

 private:
  ReferenceList list_;
  ReferenceListEditor* editor_;
  bool maximised_;
};

}  // namespace admin
