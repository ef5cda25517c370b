/*
 * A child window of the main frame holding one ReferenceList and its editor. The editor fills the
 * window edge to edge, its 返回 closes the window, and the rows are read as the window is built.
 */
#include "admin/reflists/ReferenceListForm.h"

#include <QVBoxLayout>

namespace admin {

ReferenceListForm::ReferenceListForm(const db::Database& database, ReferenceListKind kind,
                                     const ReferenceListWindow& window, QWidget* parent)
    : ChildWindow(parent),
      list_(database, std::move(kind)),
      editor_(new ReferenceListEditor(list_,
                                      ReferenceListLook{.title = window.caption,
                                                        .gridName = QStringLiteral("DBGridEh"),
                                                        .appendCaption = QStringLiteral("添加"),
                                                        .sortsAndFinds = true},
                                      this)),
      maximised_(window.size.isEmpty()) {
  setObjectName(window.objectName);
  setWindowTitle(window.caption);
  if (!maximised_) resize(window.size);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(editor_);
  connect(editor_, &ReferenceListEditor::closeRequested, this, &QWidget::close);
  // Connected before FormCreate, so the window is wired up when the rows are read.
  editor_->FormCreate();
}

}  // namespace admin
