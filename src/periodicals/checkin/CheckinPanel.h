#pragma once

#include "documents/DocumentPanel.h"

namespace periodicals {

// The editors of a check-in voucher: "订单信息" above, "期刊信息" with the issue's own fields
// below, bound to the current voucher. The check-in window and its query twin show the same
// panel.
class CheckinPanel : public documents::DocumentPanel {
  Q_OBJECT

 public:
  // `choices`: the drop-down items (periodicalDescriptionChoices() and CFWZ).
  CheckinPanel(platform::CurrentRowEditors& editors, const QHash<QString, QStringList>& choices,
               QWidget* parent = nullptr);

  // The subscription the voucher is checked in against: chosen through its ellipsis, never typed.
  platform::ButtonLineEdit* DDBHDBButtonEdit;
  platform::ButtonLineEdit* CBSMCDBButtonEdit;
};

}  // namespace periodicals
