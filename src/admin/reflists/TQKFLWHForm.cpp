/*
 * The periodical classes' reference list in a modal dialog instead of a child window. It has no
 * title, no sorting and no find, and its append button is captioned 增加. Every close goes through
 * reject(), which asks about pending rows first.
 */
#include "admin/reflists/TQKFLWHForm.h"

#include <QScreen>
#include <QVBoxLayout>

#include "shell/PendingRowsQuestion.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace admin {

TQKFLWHForm::TQKFLWHForm(const db::Database& database, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      list_(database, ReferenceListKind::periodicalClasses()),
      editor_(new ReferenceListEditor(list_,
                                      ReferenceListLook{.title = {},
                                                        .gridName = QStringLiteral("dmdzbDBGridEh"),
                                                        .appendCaption = QStringLiteral("增加"),
                                                        .sortsAndFinds = false},
                                      this)) {
  // Exposes the editor's grid under the grid's object name.
  dmdzbDBGridEh = editor_->grid();
  setObjectName(QStringLiteral("QKFLWHForm"));
  setWindowTitle(QStringLiteral("期刊分类维护"));
  setModal(true);
  resize(420, 480);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(editor_);
  connect(editor_, &ReferenceListEditor::closeRequested, this, &QWidget::close);
  editor_->FormCreate();
}

void TQKFLWHForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerDialog(
      QStringLiteral("m_qkflwh"),
      [](QWidget* owner, shell::ProgramValues& values) { return new TQKFLWHForm(values.database, owner); });
}

void TQKFLWHForm::reject() {
  // Closes only when MayCloseWithPendingRows allows it; the save callback returns false on
  // failure.
  if (shell::MayCloseWithPendingRows(this, list_.hasPendingChanges(), [this] { return editor_->save(); }))
    QDialog::reject();
}

void TQKFLWHForm::showEvent(QShowEvent* event) {
  if (!placed_) {
    placed_ = true;
    // Only the first showing is centred, so a later one keeps where the operator moved it.
    if (QScreen* shown = screen()) move(shown->availableGeometry().center() - rect().center());
  }
  QDialog::showEvent(event);
}

}  // namespace admin
