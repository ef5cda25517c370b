/*
 * Builds the check-in editing window over QKRK vouchers. The constructor loads the drop-down items
 * once through FormCreate, wires the panel's two ellipsis buttons, and hands the window its
 * CheckinPosting member for posting. The subscription button copies from a chosen subscription
 * through PeriodicalCheckins::fromSubscription. The publisher button takes a publisher picked
 * through TChooseCBSForm. Both write into the current voucher with takeIntoCurrent.
 */
#include "periodicals/checkin/TQKRKGLForm.h"

#include "archivetools/register/PickLists.h"
#include "circulation/pickers/TChooseCBSForm.h"
#include "documents/DocumentLook.h"
#include "periodicals/checkin/CheckinPanel.h"
#include "periodicals/checkin/PeriodicalCheckins.h"
#include "periodicals/subscriptions/PeriodicalDescription.h"
#include "periodicals/subscriptions/TChooseQKDGForm.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace periodicals {

TQKRKGLForm::TQKRKGLForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::DocumentWindow(
          values, PeriodicalCheckins::checkinWindow(),
          documents::documentLook(QStringLiteral("QKRKGLForm"), QStringLiteral("期刊登到管理"),
                                  QStringLiteral("QKRK"), PeriodicalCheckins::listColumns(), 2,
                                  PeriodicalCheckins::unsortedColumn()),
          Mode::Editing, parent) {
  // FormCreate runs before the panel exists, so a database error is prompted before the window
  // shows, and the panel then gets no drop-down items.
  Panel = new CheckinPanel(editors(), FormCreate(), this);
  setEditorPanel(Panel);
  connect(Panel->DDBHDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
          &TQKRKGLForm::DDBHDBButtonEditPropertiesButtonClick);
  connect(Panel->CBSMCDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
          &TQKRKGLForm::CBSMCDBButtonEditPropertiesButtonClick);
  // posting_ is a member, so the pointer handed over lives exactly as long as this window.
  setVoucherPosting(&posting_);
  FormShow();
}

void TQKRKGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_QKDDGL"), [](const shell::ProgramValues& values) { return new TQKRKGLForm(values); });
}

QHash<QString, QStringList> TQKRKGLForm::FormCreate() {
  try {
    QHash<QString, QStringList> choices = periodicalDescriptionChoices(values().database);
    // CFWZ gets the bookcase names as its shelf-location items, added on top of the description's
    // items.
    choices.insert(QStringLiteral("CFWZ"), archivetools::bookCaseNames(values().database));
    return choices;
  } catch (const db::DbError& error) {
    platform::Prompt::message(error.text(), this);
    return {};
  }
}

void TQKRKGLForm::DDBHDBButtonEditPropertiesButtonClick() {
  TChooseQKDGForm& picker = TChooseQKDGForm::instance(values().database, this);
  // The picker is one kept instance shared across calls, so its Chosen is set to 0 before each
  // showing.
  picker.Chosen = 0;
  picker.exec();
  // Closing the picker without a chosen row leaves the voucher unchanged.
  if (!picker.hasChosenRow()) return;
  takeIntoCurrent(PeriodicalCheckins::fromSubscription(
      [&picker](const QString& field) { return picker.chosenValue(field); }));
}

void TQKRKGLForm::CBSMCDBButtonEditPropertiesButtonClick() {
  if (const std::optional<QVariantHash> chosen = circulation::TChooseCBSForm::chooseFor(
          circulation::TChooseCBSForm::Taker::Periodical, values().database, this))
    takeIntoCurrent(*chosen);
}

}  // namespace periodicals
