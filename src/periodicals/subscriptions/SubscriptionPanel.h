#pragma once

#include "documents/DocumentPanel.h"

namespace periodicals {

// The editors of a subscription: "订单信息" above, "期刊信息" below, bound to the current
// subscription. The subscription window, its query twin and the picker show the same panel.
class SubscriptionPanel : public documents::DocumentPanel {
  Q_OBJECT

 public:
  // `choices`: the drop-down items (periodicalDescriptionChoices()).
  SubscriptionPanel(platform::CurrentRowEditors& editors, const QHash<QString, QStringList>& choices,
                    QWidget* parent = nullptr);

  platform::ButtonLineEdit* CBSMCDBButtonEdit;
};

}  // namespace periodicals
