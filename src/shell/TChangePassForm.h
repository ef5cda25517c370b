/*
 * Declares the password-change dialog, whose fields and buttons are public and whose click handler
 * hands the entered texts to a PasswordChange built from the program values.
 */
#pragma once

#include <QDialog>

#include "shell/PasswordChange.h"

class QLineEdit;
class QPushButton;

namespace shell {

// "修改密码" for the operator who is logged in.
class TChangePassForm : public QDialog {
  Q_OBJECT

 public:
  explicit TChangePassForm(ProgramValues& values, QWidget* parent = nullptr);

  QLineEdit* CodenameTextEdit;
  QLineEdit* OldPassTextEdit;
  QLineEdit* NewPass1TextEdit;
  QLineEdit* NewPass2TextEdit;
  QPushButton* Okbtn;
  QPushButton* CancelBtn;

 private:
  void OkbtnClick();
  QLineEdit* passwordField(const QString& name);
  PasswordChange change_;
};

}  // namespace shell
