/*
 * Builds the subscription picker on OrderPicker. It lists QKDG rows by the picker statement with
 * DGRQ as the date column and shows the subscription columns with two frozen. The current row is
 * edited through a SubscriptionPanel without drop-down items. instance keeps a single picker
 * through circulation::keptPicker.
 */
#include "periodicals/subscriptions/TChooseQKDGForm.h"

#include "circulation/pickers/PickerKeeper.h"
#include "periodicals/subscriptions/PeriodicalSubscriptions.h"
#include "periodicals/subscriptions/SubscriptionPanel.h"

namespace periodicals {

TChooseQKDGForm::TChooseQKDGForm(const db::Database& database, QWidget* parent)
    : OrderPicker(
          database,
          listing(QStringLiteral("QKDG"), PeriodicalSubscriptions::pickerStatement(),
                  {QStringLiteral("DGRQ")}, PeriodicalSubscriptions::listColumns()),
          circulation::PickerLook{.objectName = QStringLiteral("ChooseQKDGForm"),
                                  .caption = QStringLiteral("选择期刊订单"),
                                  .gridName = QStringLiteral("QKDGDBGridEh"),
                                  .frozenColumns = 2,
                                  .rowColour = circulation::PickerLook::alternateRows()},
          [](platform::CurrentRowEditors& editors, QWidget* owner) {
            // OrderPicker calls this with its own editors and owner; the empty choices leave the
            // drop-downs without items.
            return new SubscriptionPanel(editors, {}, owner);
          },
          parent) {}

TChooseQKDGForm& TChooseQKDGForm::instance(const db::Database& database, QWidget* caller) {
  return circulation::keptPicker<TChooseQKDGForm>(database, caller);
}

}  // namespace periodicals
