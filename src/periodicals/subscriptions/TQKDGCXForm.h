/*
 * Declares the subscription query window, its menu registration and the SubscriptionPanel it
 * shows.
 */
#pragma once

#include "documents/DocumentWindow.h"

namespace shell {
class TBookMainForm;
}

namespace periodicals {

class SubscriptionPanel;

// "期刊订购查询": the subscriptions read-only.
class TQKDGCXForm : public documents::DocumentWindow {
  Q_OBJECT

 public:
  explicit TQKDGCXForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  SubscriptionPanel* Panel;
};

}  // namespace periodicals
