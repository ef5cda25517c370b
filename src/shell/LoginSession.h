#pragma once

#include <QString>

#include "shell/ProgramValues.h"

namespace shell {

// The checks of one opening of the login dialog: the operator's code and password against
// CZRYB, the messages, and the count of failures (the third ends the dialog). A login sets
// the current operator in the program values and records the code in "Config.ini".
class LoginSession {
 public:
  enum class Outcome {
    LoggedIn,
    UnknownCode,    // both fields are emptied
    WrongPassword,  // the password field is emptied
    Refused,        // third failure: the dialog closes
    NotTried        // the database failed; not counted
  };

  explicit LoginSession(ProgramValues& values) : values_(values) {}

  Outcome submit(const QString& code, const QString& password);
  int failures() const { return failures_; }

  static constexpr int kAllowedFailures = 3;

 private:
  Outcome failed(Outcome outcome, const QString& message);
  ProgramValues& values_;
  int failures_ = 0;
};

}  // namespace shell
