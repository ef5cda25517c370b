/*
 * The password-change dialog for the operator who is logged in. It shows the operator's code and
 * name in a disabled field, takes the old password and the new one twice, and hands all three to a
 * PasswordChange built over the program values. A click on "修改" submits them. The outcome then
 * closes the dialog accepted, clears the three fields for another try, or leaves everything as it
 * is. "放弃" rejects the dialog.
 */
#include "shell/TChangePassForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/widgets/ButtonRow.h"
#include "platform/widgets/EnterMovesFocus.h"
#include "platform/widgets/PasswordEcho.h"

namespace shell {

TChangePassForm::TChangePassForm(ProgramValues& values, QWidget* parent) : QDialog(parent), change_(values) {
  setObjectName(QStringLiteral("ChangePassForm"));
  setWindowTitle(QStringLiteral("修改密码"));
  // The field reads "[code]name", so code A1 and name X give "[A1]X". It is disabled, so only the
  // password fields can be edited.
  CodenameTextEdit =
      new QLineEdit(QLatin1Char('[') + values.OperatorCode + QLatin1Char(']') + values.OperatorName, this);
  CodenameTextEdit->setObjectName(QStringLiteral("CodenameTextEdit"));
  CodenameTextEdit->setEnabled(false);
  OldPassTextEdit = passwordField(QStringLiteral("OldPassTextEdit"));
  NewPass1TextEdit = passwordField(QStringLiteral("NewPass1TextEdit"));
  NewPass2TextEdit = passwordField(QStringLiteral("NewPass2TextEdit"));
  Okbtn = new QPushButton(QStringLiteral("修改"), this);
  Okbtn->setObjectName(QStringLiteral("Okbtn"));
  CancelBtn = new QPushButton(QStringLiteral("放弃"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("用户名称"), CodenameTextEdit);
  fields->addRow(QStringLiteral("原有密码"), OldPassTextEdit);
  fields->addRow(QStringLiteral("更新密码"), NewPass1TextEdit);
  fields->addRow(QStringLiteral("再次输入"), NewPass2TextEdit);
  QHBoxLayout* buttons = platform::rightAlignedButtons({Okbtn, CancelBtn});
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  connect(Okbtn, &QPushButton::clicked, this, &TChangePassForm::OkbtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  platform::EnterMovesFocus::install(this);
  // Focus starts on the old password because the name field above it cannot take input.
  OldPassTextEdit->setFocus();
}

// Every password field is built the same way: the platform's star echo, at most 40 characters, and
// owned by the dialog.
QLineEdit* TChangePassForm::passwordField(const QString& name) {
  auto* field = new QLineEdit(this);
  field->setObjectName(name);
  platform::showPasswordAsStars(field);
  field->setMaxLength(40);
  return field;
}

void TChangePassForm::OkbtnClick() {
  // PasswordChange judges the three texts; the dialog only reacts to the outcome it returns.
  switch (change_.submit(OldPassTextEdit->text(), NewPass1TextEdit->text(), NewPass2TextEdit->text())) {
    case PasswordChange::Outcome::Changed:
      accept();
      return;
    // Either mistake empties all three fields, not only the wrong one, and the operator starts
    // again from the old password.
    case PasswordChange::Outcome::WrongOldPassword:
    case PasswordChange::Outcome::NewPasswordsDiffer:
      OldPassTextEdit->clear();
      NewPass1TextEdit->clear();
      NewPass2TextEdit->clear();
      OldPassTextEdit->setFocus();
      return;
    // On these outcomes the fields keep their text and the dialog stays open.
    case PasswordChange::Outcome::Failed:
    case PasswordChange::Outcome::Unanswered:
      return;
  }
}

}  // namespace shell
