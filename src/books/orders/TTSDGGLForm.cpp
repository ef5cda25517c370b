/*
 * Builds the order editing window. It reads the drop-down items and the class names from the
 * database, connects the class and publisher picker buttons, and adds the computed TypeName column
 * to the document rows before showing the window. Each failed read is reported in a message, and
 * the window still opens. A chosen class or publisher is copied into the current order.
 */
#include "books/orders/TTSDGGLForm.h"

#include "books/BasicCodes.h"
#include "books/documents/BookDescriptionPickers.h"
#include "books/orders/BookOrderLook.h"
#include "books/orders/BookOrderPanel.h"
#include "books/orders/BookOrders.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace books {

TTSDGGLForm::TTSDGGLForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::DocumentWindow(values, BookOrders::orderWindow(),
                                bookOrderLook(QStringLiteral("TSDGGLForm"), QStringLiteral("图书订购管理")),
                                Mode::Editing, parent),
      classNames_(std::make_shared<BookClassNames>()) {
  // FormCreate runs before the panel exists, and its error message is parented to this window.
  Panel = new BookOrderPanel(editors(), FormCreate(), this);
  setEditorPanel(Panel);
  connect(Panel->TypeNameDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
          &TTSDGGLForm::TypeNameDBButtonEditPropertiesButtonClick);
  connect(Panel->CBSMCDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
          &TTSDGGLForm::CBSMCDBButtonEditPropertiesButtonClick);
  // The class names are read before TypeName is added to the rows, so the column has names when
  // the window is first shown.
  try {
    classNames_->read(values.database);
  } catch (const db::DbError& error) {
    platform::Prompt::message(error.text(), this);
  }
  BookOrders::addClassName(documents().rows(), classNames_);
  FormShow();
}

void TTSDGGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_TSDGGL"), [](const shell::ProgramValues& values) { return new TTSDGGLForm(values); });
}

QHash<QString, QStringList> TTSDGGLForm::FormCreate() {
  try {
    return bookDescriptionChoices(values().database);
  } catch (const db::DbError& error) {
    platform::Prompt::message(error.text(), this);
    return {};
  }
}

// Nothing changes when the picker returns no choice; the same holds for the publisher picker
// below.
void TTSDGGLForm::TypeNameDBButtonEditPropertiesButtonClick() {
  if (const std::optional<QVariantHash> chosen = chooseBookClass(values().database, this))
    takeIntoCurrent(*chosen);
}

void TTSDGGLForm::CBSMCDBButtonEditPropertiesButtonClick() {
  if (const std::optional<QVariantHash> chosen = chooseBookPublisher(values().database, this))
    takeIntoCurrent(*chosen);
}

}  // namespace books
