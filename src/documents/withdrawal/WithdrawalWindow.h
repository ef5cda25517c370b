#pragma once

#include <QList>
#include <QVariant>
#include <functional>
#include <memory>

#include "documents/DocumentPanel.h"
#include "documents/DocumentWindow.h"
#include "documents/withdrawal/WithdrawalItems.h"
#include "documents/withdrawal/WithdrawalKind.h"
#include "documents/withdrawal/WithdrawalPosting.h"

class QLineEdit;

namespace platform {
class ButtonLineEdit;
}

namespace documents {

// The item a picker dialog chose: shown with Chosen reset, the chosen row's "id" on 确认, null
// otherwise. `Picker` is one of the kept pickers (TChooseBookForm, TChooseQKForm).
template <class Picker>
QVariant idChosenWith(const db::Database& database, QWidget* caller) {
  Picker& picker = Picker::instance(database, caller);
  picker.Chosen = 0;
  picker.exec();
  return picker.hasChosenRow() ? picker.chosenValue(QStringLiteral("id")) : QVariant();
}

// What differs between the withdrawal windows besides their kind.
struct WithdrawalWindowLook {
  QString objectName;
  QString caption;
  // The editors of the item, after the voucher's number: its name, chosen with the picker
  // (PickerOnly), its barcode and code, typed and looked up when left (Shown), and what else is
  // shown of it.
  QList<PanelField> itemEditors;
  // Editors of the item that follow the voucher's own quantity, date, operator and reason.
  QList<PanelField> trailingItemEditors;
  // Opens the kind's picker; the id chosen or null.
  std::function<QVariant(const db::Database& database, QWidget* caller)> chooseItem;
};

// A withdrawal window: vouchers that each name one archive row and the copies withdrawn from
// it. The item is chosen with the picker, or typed by barcode or code and looked up in the
// database when the box is left (by Tab, Enter, a click elsewhere or a key of the window);
// a text that names no item changes nothing. Posting (登帐) and its reversal (反登帐) move the
// copies (WithdrawalPosting).
class WithdrawalWindow : public DocumentWindow {
  Q_OBJECT

 public:
  WithdrawalWindow(const shell::ProgramValues& values, const WithdrawalKind& kind, WithdrawalWindowLook look,
                   QWidget* parent = nullptr);
  ~WithdrawalWindow() override;

  DocumentPanel* Panel;
  platform::ButtonLineEdit* TSNameDBButtonEdit;
  QLineEdit* TsBarCodeDBTextEdit;
  QLineEdit* TsCodeDBTextEdit;

  void TSNameDBButtonEditPropertiesButtonClick();
  void TsBarCodeDBTextEditExit() { lookUpTypedItem(TsBarCodeDBTextEdit, QStringLiteral("BarCode")); }
  void TsCodeDBTextEditExit() { lookUpTypedItem(TsCodeDBTextEdit, QStringLiteral("Code")); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DocumentPanel* buildPanel(const WithdrawalWindowLook& look);
  void FormCreate();
  QLineEdit* typedLookUpBox(const QString& archiveColumn);
  // The item whose `column` is the text typed into `box` becomes the voucher's; a text that
  // names no item gives the box back the voucher's item.
  void lookUpTypedItem(QLineEdit* box, const QString& column);
  // A box typed into and about to be left or acted on (a key, a click elsewhere in the window).
  void lookUpBeforeLeaving(QObject* watched, QEvent* event);

  WithdrawalKind kind_;
  std::function<QVariant(const db::Database&, QWidget*)> chooseItem_;
  std::shared_ptr<WithdrawalItems> items_;
  WithdrawalPosting posting_;
};

}  // namespace documents
