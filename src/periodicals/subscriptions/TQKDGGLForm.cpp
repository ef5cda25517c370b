/*
 * Builds the subscription editing window from the same QKDG description and look as the query
 * twin, in Editing mode. Its drop-down items are loaded by FormCreate, and the publisher button is
 * wired to the shared publisher picker. Unlike the check-in window, it sets no posting object.
 */
#include "periodicals/subscriptions/TQKDGGLForm.h"

#include "circulation/pickers/TChooseCBSForm.h"
#include "periodicals/subscriptions/PeriodicalDescription.h"
#include "periodicals/subscriptions/PeriodicalSubscriptions.h"
#include "periodicals/subscriptions/SubscriptionLook.h"
#include "periodicals/subscriptions/SubscriptionPanel.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace periodicals {

TQKDGGLForm::TQKDGGLForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::DocumentWindow(
          values, PeriodicalSubscriptions::subscriptionWindow(),
          subscriptionLook(QStringLiteral("QKDGGLForm"), QStringLiteral("期刊订购管理")), Mode::Editing,
          parent) {
  // FormCreate runs before the panel exists. A database error is shown as a prompt and leaves
  // every drop-down empty, but the window still opens.
  Panel = new SubscriptionPanel(editors(), FormCreate(), this);
  setEditorPanel(Panel);
  connect(Panel->CBSMCDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
          &TQKDGGLForm::CBSMCDBButtonEditPropertiesButtonClick);
  FormShow();
}

void TQKDGGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_QKDGGL"), [](const shell::ProgramValues& values) { return new TQKDGGLForm(values); });
}

QHash<QString, QStringList> TQKDGGLForm::FormCreate() {
  try {
    return periodicalDescriptionChoices(values().database);
  } catch (const db::DbError& error) {
    platform::Prompt::message(error.text(), this);
    return {};
  }
}

void TQKDGGLForm::CBSMCDBButtonEditPropertiesButtonClick() {
  // An empty result leaves the current subscription unchanged; otherwise the returned fields are
  // written into it.
  if (const std::optional<QVariantHash> chosen = circulation::TChooseCBSForm::chooseFor(
          circulation::TChooseCBSForm::Taker::Periodical, values().database, this))
    takeIntoCurrent(*chosen);
}

}  // namespace periodicals
