#pragma once

#include <QDialog>

#include "shell/LoginSession.h"

class QLineEdit;
class QPushButton;

namespace shell {

// "系统登录": the operator's code and password; three failures in one opening close it.
class TLoginForm : public QDialog {
  Q_OBJECT

 public:
  explicit TLoginForm(ProgramValues& values, QWidget* parent = nullptr);

  QLineEdit* CodeTextEdit;
  QLineEdit* PassTextEdit;
  QPushButton* Okbtn;
  QPushButton* CancelBtn;

 signals:
  void loggedIn(int operatorId);

 private:
  void OkbtnClick();
  LoginSession session_;
  ProgramValues& values_;
};

}  // namespace shell
