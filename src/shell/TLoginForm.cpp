/*
 * The login dialog. It shows an operator code field (prefilled "Admin", at most 20 characters) and
 * a star-echoed password field (at most 40) beside a 96×128 book-shelf picture. "登录" hands both
 * texts to a LoginSession over the program values. The outcome closes the dialog accepted, clears
 * fields for another try, or rejects it. On success the loggedIn signal carries the operator id
 * read back from the values after the submit.
 */
#include "shell/TLoginForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/widgets/ButtonRow.h"
#include "platform/widgets/EnterMovesFocus.h"
#include "platform/widgets/PasswordEcho.h"
#include "shell/BookShelfPicture.h"

namespace shell {

TLoginForm::TLoginForm(ProgramValues& values, QWidget* parent)
    : QDialog(parent), session_(values), values_(values) {
  setObjectName(QStringLiteral("LoginForm"));
  setWindowTitle(QStringLiteral("系统登录"));
  CodeTextEdit = new QLineEdit(QStringLiteral("Admin"), this);
  CodeTextEdit->setObjectName(QStringLiteral("CodeTextEdit"));
  CodeTextEdit->setMaxLength(20);
  PassTextEdit = new QLineEdit(this);
  PassTextEdit->setObjectName(QStringLiteral("PassTextEdit"));
  platform::showPasswordAsStars(PassTextEdit);
  PassTextEdit->setMaxLength(40);
  Okbtn = new QPushButton(QStringLiteral("登录"), this);
  Okbtn->setObjectName(QStringLiteral("Okbtn"));
  CancelBtn = new QPushButton(QStringLiteral("放弃"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("LoginPicture"));
  picture->setPixmap(BookShelfPicture::picture(QSize(96, 128)));
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("登录编号"), CodeTextEdit);
  fields->addRow(QStringLiteral("登录密码"), PassTextEdit);
  QHBoxLayout* buttons = platform::rightAlignedButtons({Okbtn, CancelBtn});
  auto* right = new QVBoxLayout;
  right->addLayout(fields);
  right->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(picture);
  layout->addLayout(right);

  connect(Okbtn, &QPushButton::clicked, this, &TLoginForm::OkbtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  platform::EnterMovesFocus::install(this);
  CodeTextEdit->setFocus();
}

void TLoginForm::OkbtnClick() {
  switch (session_.submit(CodeTextEdit->text(), PassTextEdit->text())) {
    case LoginSession::Outcome::LoggedIn:
      // accept() runs before the signal, so a connected slot already sees the dialog finished as
      // Accepted. The id is read from the program values after submit, not from the form.
      accept();
      emit loggedIn(values_.OperatorId);
      return;
    // An unknown code empties both fields. A wrong password keeps the code and empties only the
    // password.
    case LoginSession::Outcome::UnknownCode:
      CodeTextEdit->clear();
      PassTextEdit->clear();
      break;
    case LoginSession::Outcome::WrongPassword:
      PassTextEdit->clear();
      break;
    // Refused closes the dialog as if "放弃" had been pressed.
    case LoginSession::Outcome::Refused:
      reject();
      return;
    case LoginSession::Outcome::NotTried:
      break;
  }
  // Every outcome that leaves the dialog open sends focus back to the code field, even after a
  // wrong password.
  CodeTextEdit->setFocus();
}

}  // namespace shell
