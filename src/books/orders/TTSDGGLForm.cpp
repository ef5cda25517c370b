#include "books/orders/TTSDGGLForm.h"

#include "admin/classes/TChooseBookTypeForm.h"
#include "books/BasicCodes.h"
#include "books/orders/BookOrderLook.h"
#include "books/orders/BookOrderPanel.h"
#include "books/orders/BookOrders.h"
#include "circulation/pickers/TChooseCBSForm.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace books {

TTSDGGLForm::TTSDGGLForm(const shell::ProgramValues& values, QWidget* parent)
    : DocumentWindow(values, BookOrders::orderWindow(),
                     bookOrderLook(QStringLiteral("TSDGGLForm"), QStringLiteral("图书订购管理")),
                     Mode::Editing, parent),
      classNames_(std::make_shared<BookClassNames>()) {
  Panel = new BookOrderPanel(editors(), FormCreate(), this);
  setEditorPanel(Panel);
  connect(Panel->TypeNameDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
          &TTSDGGLForm::TypeNameDBButtonEditPropertiesButtonClick);
  connect(Panel->CBSMCDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
          &TTSDGGLForm::CBSMCDBButtonEditPropertiesButtonClick);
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
  const QList<QPair<QString, int>> groups = {{QStringLiteral("TSKB"), 0},
                                             {QStringLiteral("TSDJ"), 1},
                                             {QStringLiteral("TSYZ"), 2},
                                             {QStringLiteral("TSZD"), 4},
                                             {QStringLiteral("TSFJ"), 5}};
  QHash<QString, QStringList> choices;
  try {
    for (const auto& [field, group] : groups) choices.insert(field, basicCodeNames(values().database, group));
  } catch (const db::DbError& error) {
    platform::Prompt::message(error.text(), this);
  }
  return choices;
}

void TTSDGGLForm::TypeNameDBButtonEditPropertiesButtonClick() {
  admin::TChooseBookTypeForm& picker = admin::TChooseBookTypeForm::instance(values().database, this);
  picker.Chosen = 0;
  picker.exec();
  if (picker.Chosen != 1 || picker.chosenId().isNull()) return;
  takeIntoCurrent(
      {{QStringLiteral("TypeId"), picker.chosenId()}, {QStringLiteral("TypeCode"), picker.chosenLvCode()}});
}

void TTSDGGLForm::CBSMCDBButtonEditPropertiesButtonClick() {
  const std::optional<QVariantHash> chosen = circulation::TChooseCBSForm::chooseFor(
      circulation::TChooseCBSForm::Taker::Book, values().database, this);
  if (chosen) takeIntoCurrent(*chosen);
}

}  // namespace books
