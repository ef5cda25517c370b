/*
 * Builds the accession editing window. The panel gets its drop-down items from FormCreate, and the
 * three picker buttons are wired to handlers that copy a chosen order, class or publisher into the
 * current voucher. The posting object is attached for 登帐 and 反登帐. Class names are read once into a
 * shared cache that is handed to the document rows.
 */
#include "books/accession/TTSRKGLForm.h"

#include "archivetools/register/PickLists.h"
#include "books/BasicCodes.h"
#include "books/accession/AccessionPanel.h"
#include "books/accession/BookAccessions.h"
#include "books/documents/BookDescriptionPickers.h"
#include "books/orders/BookOrders.h"
#include "books/orders/TChooseCGDDForm.h"
#include "documents/DocumentLook.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace books {

using platform::Prompt;

TTSRKGLForm::TTSRKGLForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::DocumentWindow(
          values, BookAccessions::accessionWindow(),
          documents::documentLook(QStringLiteral("TSRKGLForm"), QStringLiteral("图书入库管理"),
                                  QStringLiteral("TSRK"), BookAccessions::listColumns()),
          Mode::Editing, parent),
      classNames_(std::make_shared<BookClassNames>()) {
  // FormCreate reads through values(), which the base constructor has already set.
  Panel = new AccessionPanel(editors(), FormCreate(), this);
  setEditorPanel(Panel);
  connect(Panel->DDBHDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
          &TTSRKGLForm::DJBHDBButtonEditPropertiesButtonClick);
  connect(Panel->TypeNameDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
          &TTSRKGLForm::TypeNameDBButtonEditPropertiesButtonClick);
  connect(Panel->CBSMCDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
          &TTSRKGLForm::CBSMCDBButtonEditPropertiesButtonClick);
  // A failed class read is reported but does not stop the window; the cache stays unread, and
  // nameOf then answers null for every id.
  try {
    classNames_->read(values.database);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  // The cache is handed over after the read and as a shared pointer, so the rows can keep it.
  BookOrders::addClassName(documents().rows(), classNames_);
  setVoucherPosting(&posting_);
  FormShow();
}

void TTSRKGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(QStringLiteral("M_TSBMRKGL"), [](const shell::ProgramValues& values) {
    return new TTSRKGLForm(values);
  });
}

QHash<QString, QStringList> TTSRKGLForm::FormCreate() {
  try {
    QHash<QString, QStringList> choices = bookDescriptionChoices(values().database);
    choices.insert(QStringLiteral("CFWZ"), archivetools::bookCaseNames(values().database));
    return choices;
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
    return {};
  }
}

void TTSRKGLForm::DJBHDBButtonEditPropertiesButtonClick() {
  TChooseCGDDForm& picker = TChooseCGDDForm::instance(values().database, this);
  // The picker comes from instance(), so its Chosen is reset before each showing.
  picker.Chosen = 0;
  picker.exec();
  // Closing without a choice leaves the voucher untouched.
  if (!picker.hasChosenRow()) return;
  takeIntoCurrent(
      BookAccessions::fromOrder([&picker](const QString& field) { return picker.chosenValue(field); }));
}

void TTSRKGLForm::TypeNameDBButtonEditPropertiesButtonClick() {
  if (const std::optional<QVariantHash> chosen = chooseBookClass(values().database, this))
    takeIntoCurrent(*chosen);
}

void TTSRKGLForm::CBSMCDBButtonEditPropertiesButtonClick() {
  if (const std::optional<QVariantHash> chosen = chooseBookPublisher(values().database, this))
    takeIntoCurrent(*chosen);
}

}  // namespace books
