#pragma once

#include "documents/DocumentWindow.h"
#include "periodicals/checkin/CheckinPosting.h"

namespace shell {
class TBookMainForm;
}

namespace periodicals {

class CheckinPanel;

// "期刊登到管理": check-in vouchers are written here, filled from a subscription if wanted, and
// posted (登帐) into the periodical archive or taken back out (反登帐).
class TQKRKGLForm : public documents::DocumentWindow {
  Q_OBJECT

 public:
  explicit TQKRKGLForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  CheckinPanel* Panel;

  // The copy from a subscription (the ellipsis of the order number).
  void DDBHDBButtonEditPropertiesButtonClick();
  void CBSMCDBButtonEditPropertiesButtonClick();

 private:
  // The drop-down items: the description's and the shelf locations.
  QHash<QString, QStringList> FormCreate();

  CheckinPosting posting_;
};

}  // namespace periodicals
