#pragma once

#include <QString>

#include "shell/ProgramValues.h"

namespace shell {

// The current operator's password change: the old password must be the one of the login, the
// new one typed twice alike; the operator's row is updated by its id with the new password's
// hash (the empty password stays empty).
class PasswordChange {
 public:
  enum class Outcome {
    Changed,
    WrongOldPassword,    // the three fields are emptied
    NewPasswordsDiffer,  // the three fields are emptied
    Failed,              // nothing changed; the dialog stays
    Unanswered           // the commit got no answer: stored or not, the dialog stays
  };

  explicit PasswordChange(ProgramValues& values) : values_(values) {}

  Outcome submit(const QString& oldPassword, const QString& newPassword, const QString& repeated);

  // As many characters as the dialog's fields take.
  static constexpr int kLongestPassword = 40;

 private:
  // After an unanswered commit: `typed` becomes the operator's password if it is the one stored.
  void takeStoredPassword(const QString& typed);

  ProgramValues& values_;
};

}  // namespace shell
