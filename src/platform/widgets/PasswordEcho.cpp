/*
 * Sets password echo and a style sheet rule naming the character drawn for every typed one.
 */
#include "platform/widgets/PasswordEcho.h"

#include <QLineEdit>

namespace platform {

void showPasswordAsStars(QLineEdit* field) {
  field->setEchoMode(QLineEdit::Password);
  field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

}  // namespace platform
