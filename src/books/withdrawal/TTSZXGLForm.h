#pragma once

#include <memory>

#include "books/withdrawal/WithdrawalBooks.h"
#include "books/withdrawal/WithdrawalPosting.h"
#include "documents/DocumentWindow.h"

class QLineEdit;

namespace shell {
class TBookMainForm;
}

namespace documents {
class DocumentPanel;
}

namespace platform {
class ButtonLineEdit;
}

namespace books {

// "图书注销管理": withdrawal vouchers are written here, the book chosen with the book picker or
// typed by barcode or code, and posted (登帐) out of the book archive or put back (反登帐).
class TTSZXGLForm : public documents::DocumentWindow {
  Q_OBJECT

 public:
  explicit TTSZXGLForm(const shell::ProgramValues& values, QWidget* parent = nullptr);
  ~TTSZXGLForm() override;

  static void registerWith(shell::TBookMainForm& mainForm);

  documents::DocumentPanel* Panel;
  platform::ButtonLineEdit* TSNameDBButtonEdit;
  QLineEdit* TsBarCodeDBTextEdit;
  QLineEdit* TsCodeDBTextEdit;

  void TSNameDBButtonEditPropertiesButtonClick();
  void TsBarCodeDBTextEditExit() { lookUpTypedBook(TsBarCodeDBTextEdit, QStringLiteral("BarCode")); }
  void TsCodeDBTextEditExit() { lookUpTypedBook(TsCodeDBTextEdit, QStringLiteral("Code")); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  QLineEdit* typedLookUpBox(const QString& field);
  // The book whose `column` is the text typed into `box` becomes the voucher's; a text that
  // names no book gives the box back the voucher's book.
  void lookUpTypedBook(QLineEdit* box, const QString& column);
  // A box typed into and about to be left or acted on (a key, a click elsewhere in the window).
  void lookUpBeforeLeaving(QObject* watched, QEvent* event);

  std::shared_ptr<WithdrawalBooks> books_;
  WithdrawalPosting posting_;
};

}  // namespace books
