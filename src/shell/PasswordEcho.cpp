#include "shell/PasswordEcho.h"

#include <QLineEdit>

namespace shell {

// Masks the field, then sets the echo character through the style sheet property, which takes a
// character code.
void showPasswordAsStars(QLineEdit* field) {
  field->setEchoMode(QLineEdit::Password);
  field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

}  // namespace shell
