#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace shell {
class ProgramValues;
class TBookMainForm;
}  // namespace shell

namespace admin {

// "系统参数维护": the card fee, the card's validity and the fines per day. 确认 writes them and
// the program works with them from then on; the dialog stays open.
class TXTCSWHForm : public QDialog {
  Q_OBJECT

 public:
  explicit TXTCSWHForm(shell::ProgramValues& values, QWidget* parent = nullptr);

  static void registerWith(shell::TBookMainForm& mainForm);

  QLineEdit* bzfyTextEdit;
  QLineEdit* yxqxTextEdit;
  QLineEdit* tscqfkTextEdit;
  QLineEdit* qkcqfkTextEdit;
  QPushButton* OkButton;
  QPushButton* closecxButton;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OkButtonClick();
  void showParameters();
  // After a commit that went unanswered: what is stored, in the program and the boxes. Throws
  // db::DbError.
  void showStoredParameters();

  shell::ProgramValues& values_;
  bool placed_ = false;
};

}  // namespace admin
