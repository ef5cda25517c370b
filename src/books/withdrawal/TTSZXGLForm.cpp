#include "books/withdrawal/TTSZXGLForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "books/withdrawal/BookWithdrawals.h"
#include "books/withdrawal/WithdrawalPanel.h"
#include "circulation/pickers/TChooseBookForm.h"
#include "documents/DocumentLook.h"
#include "documents/DocumentPanel.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "platform/widgets/CurrentRowEditors.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace books {

using platform::Prompt;

TTSZXGLForm::TTSZXGLForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::DocumentWindow(
          values, BookWithdrawals::withdrawalWindow(),
          documents::documentLook(QStringLiteral("TSZXGLForm"), QStringLiteral("图书注销管理"),
                                  QStringLiteral("TSZX"), BookWithdrawals::listColumns()),
          Mode::Editing, parent),
      books_(std::make_shared<WithdrawalBooks>()) {
  Panel = withdrawalPanel(editors(), this);
  setEditorPanel(Panel);
  TSNameDBButtonEdit = Panel->pickerOf(QStringLiteral("TSName"));
  TsBarCodeDBTextEdit = typedLookUpBox(QStringLiteral("TsBarCode"));
  TsCodeDBTextEdit = typedLookUpBox(QStringLiteral("TsCode"));
  connect(TSNameDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
          &TTSZXGLForm::TSNameDBButtonEditPropertiesButtonClick);
  FormCreate();
  WithdrawalBooks::addLookupColumns(documents().rows(), books_);
  setVoucherPosting(&posting_);
  FormShow();
  // Before the window's keys and the boxes' own leaving, so a typed barcode or code is looked
  // up first.
  qApp->installEventFilter(this);
}

TTSZXGLForm::~TTSZXGLForm() {
  qApp->removeEventFilter(this);
}

void TTSZXGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_TSXZGL"), [](const shell::ProgramValues& values) { return new TTSZXGLForm(values); });
}

void TTSZXGLForm::FormCreate() {
  try {
    books_->read(values().database);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
}

QLineEdit* TTSZXGLForm::typedLookUpBox(const QString& field) {
  // Shown from the book list, yet typed into: the typed text is looked up, never written.
  auto* box = qobject_cast<QLineEdit*>(Panel->editorOf(field));
  box->setReadOnly(false);
  box->setFocusPolicy(Qt::StrongFocus);
  return box;
}

void TTSZXGLForm::TSNameDBButtonEditPropertiesButtonClick() {
  circulation::TChooseBookForm& picker = circulation::TChooseBookForm::instance(values().database, this);
  picker.Chosen = 0;
  picker.exec();
  if (!picker.hasChosenRow()) return;
  takeIntoCurrent({{QStringLiteral("TSId"), picker.chosenValue(QStringLiteral("id"))}});
}

void TTSZXGLForm::lookUpTypedBook(QLineEdit* box, const QString& column) {
  const int row = documents().currentRow();
  if (row < 0 || box->isReadOnly() || !box->isEnabled()) return;
  const QString field = box == TsCodeDBTextEdit ? QStringLiteral("TsCode") : QStringLiteral("TsBarCode");
  const QString typed = box->text();
  if (typed == documents().rows().displayText(row, documents().rows().columnOf(field))) return;
  QVariant book;
  try {
    book = WithdrawalBooks::findBook(values().database, column, typed);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  if (!book.isNull()) takeIntoCurrent({{QStringLiteral("TSId"), book}});
  editors().refresh();
}

bool TTSZXGLForm::eventFilter(QObject* watched, QEvent* event) {
  lookUpBeforeLeaving(watched, event);
  return documents::DocumentWindow::eventFilter(watched, event);
}

void TTSZXGLForm::lookUpBeforeLeaving(QObject* watched, QEvent* event) {
  QObject* box = watched;
  bool leaving = false;
  switch (event->type()) {
    case QEvent::FocusOut:
      leaving = true;
      break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      leaving = (key->modifiers() & Qt::ControlModifier) || key->key() == Qt::Key_Return ||
                key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
      break;
    }
    case QEvent::MouseButtonPress:
      // A click elsewhere in the window, a tool button say, which takes no focus.
      box = QApplication::focusWidget();
      leaving = box != watched && watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched));
      break;
    default:
      break;
  }
  if (!leaving) return;
  if (box == TsBarCodeDBTextEdit)
    TsBarCodeDBTextEditExit();
  else if (box == TsCodeDBTextEdit)
    TsCodeDBTextEditExit();
}

}  // namespace books
