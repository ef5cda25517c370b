/*
 * Builds the read-only subscription query window from the same subscription description and look
 * as the editing window, in Query mode. Its SubscriptionPanel has no drop-down items and no button
 * connected. registerWith opens it under M_QKDGCX.
 */
#include "periodicals/subscriptions/TQKDGCXForm.h"

#include "periodicals/subscriptions/PeriodicalSubscriptions.h"
#include "periodicals/subscriptions/SubscriptionLook.h"
#include "periodicals/subscriptions/SubscriptionPanel.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace periodicals {

TQKDGCXForm::TQKDGCXForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::DocumentWindow(
          values, PeriodicalSubscriptions::subscriptionWindow(),
          subscriptionLook(QStringLiteral("QKDGCXForm"), QStringLiteral("期刊订购查询")), Mode::Query,
          parent) {
  Panel = new SubscriptionPanel(editors(), {}, this);
  setEditorPanel(Panel);
  FormShow();
}

void TQKDGCXForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_QKDGCX"), [](const shell::ProgramValues& values) { return new TQKDGCXForm(values); });
}

}  // namespace periodicals
