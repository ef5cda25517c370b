#pragma once

#include "documents/DocumentWindow.h"

namespace shell {
class TBookMainForm;
}

namespace periodicals {

class SubscriptionPanel;

// "期刊订购管理": subscriptions are added, edited, deleted and terminated (终止) here; posting a
// check-in against one sets it to 部分执行.
class TQKDGGLForm : public documents::DocumentWindow {
  Q_OBJECT

 public:
  explicit TQKDGGLForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  SubscriptionPanel* Panel;

  void CBSMCDBButtonEditPropertiesButtonClick();

 private:
  QHash<QString, QStringList> FormCreate();
};

}  // namespace periodicals
