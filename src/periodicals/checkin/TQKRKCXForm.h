/*
 * Declares the check-in query window, its registration with the main form, and the CheckinPanel it
 * shows.
 */
#pragma once

#include "documents/DocumentWindow.h"

namespace shell {
class TBookMainForm;
}

namespace periodicals {

class CheckinPanel;

// "期刊登到查询": the check-in vouchers read-only.
class TQKRKCXForm : public documents::DocumentWindow {
  Q_OBJECT

 public:
  explicit TQKRKCXForm(const shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  CheckinPanel* Panel;
};

}  // namespace periodicals
