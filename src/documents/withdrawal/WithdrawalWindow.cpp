/*
 * Builds a withdrawal voucher window: the editor panel, the name picker, two typed look-up boxes,
 * lookup columns fed from the shared WithdrawalItems, and WithdrawalPosting for its posting. A
 * chosen or looked-up item is written only as the voucher's item id, through takeIntoCurrent. The
 * name, barcode and code shown come from the calculated columns. An application-wide event filter
 * runs the typed look-ups when a box is left.
 */
#include "documents/withdrawal/WithdrawalWindow.h"

#include <QApplication>
#include <QLineEdit>

#include "documents/DocumentLook.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "platform/widgets/CurrentRowEditors.h"
#include "platform/widgets/LeavingBox.h"

namespace documents {

using platform::Prompt;

WithdrawalWindow::WithdrawalWindow(const shell::ProgramValues& values, const WithdrawalKind& kind,
                                   WithdrawalWindowLook look, QWidget* parent)
    : DocumentWindow(values, kind.windowKind(),
                     documentLook(look.objectName, look.caption, kind.voucherTable, kind.listColumns),
                     Mode::Editing, parent),
      kind_(kind),
      chooseItem_(std::move(look.chooseItem)),
      items_(std::make_shared<WithdrawalItems>(kind)),
      posting_(kind) {
  // The panel must exist before its picker and the two boxes are fetched from it.
  Panel = buildPanel(look);
  setEditorPanel(Panel);
  TSNameDBButtonEdit = Panel->pickerOf(kind_.fieldShowing(QStringLiteral("Name")));
  TsBarCodeDBTextEdit = typedLookUpBox(QStringLiteral("BarCode"));
  TsCodeDBTextEdit = typedLookUpBox(QStringLiteral("Code"));
  connect(TSNameDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
          &WithdrawalWindow::TSNameDBButtonEditPropertiesButtonClick);
  // A failed read only shows its message; the window still opens.
  FormCreate();
  // items_ is shared with the calculated columns, which look each value up through it.
  WithdrawalItems::addLookupColumns(documents().rows(), items_);
  setVoucherPosting(&posting_);
  FormShow();
  // Before the window's keys and the boxes' own leaving, so a typed barcode or code is looked
  // up first.
  qApp->installEventFilter(this);
}

WithdrawalWindow::~WithdrawalWindow() {
  // The filter is installed on the whole application, so it must be removed before the window
  // goes.
  qApp->removeEventFilter(this);
}

DocumentPanel* WithdrawalWindow::buildPanel(const WithdrawalWindowLook& look) {
  QList<PanelField> fields{{QStringLiteral("单据编号"), QStringLiteral("DJBH")}};
  fields.append(look.itemEditors);
  fields.append({{QStringLiteral("注销数量"), QStringLiteral("ZXSL")},
                 {QStringLiteral("注销日期"), QStringLiteral("ZXRQ"), PanelField::Kind::Date},
                 {QStringLiteral("经办人员"), QStringLiteral("JSRM")},
                 {QStringLiteral("注销原因"), QStringLiteral("ZXYY")}});
  fields.append(look.trailingItemEditors);
  return new DocumentPanel(
      editors(), {{.title = QStringLiteral("注销单信息"), .fields = fields, .perRow = 2}}, {}, this);
}

void WithdrawalWindow::FormCreate() {
  try {
    items_->read(values().database);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
}

QLineEdit* WithdrawalWindow::typedLookUpBox(const QString& archiveColumn) {
  // Shown from the item list, yet typed into: the typed text is looked up, never written.
  auto* box = qobject_cast<QLineEdit*>(Panel->editorOf(kind_.fieldShowing(archiveColumn)));
  box->setReadOnly(false);
  box->setFocusPolicy(Qt::StrongFocus);
  return box;
}

void WithdrawalWindow::TSNameDBButtonEditPropertiesButtonClick() {
  const QVariant chosen = chooseItem_(values().database, this);
  // A cancelled picker gives null and leaves the voucher as it was.
  if (!chosen.isNull()) takeIntoCurrent({{kind_.itemColumn, chosen}});
}

void WithdrawalWindow::lookUpTypedItem(QLineEdit* box, const QString& column) {
  const int row = documents().currentRow();
  // Nothing is done without a current row, or when the box is not open for typing.
  if (row < 0 || box->isReadOnly() || !box->isEnabled()) return;
  const platform::BatchTable& rows = documents().rows();
  const QString typed = box->text();
  // If the text still matches what the row shows, nothing was typed and the database is not read.
  // Example: a row showing barcode "0012" with the box still holding "0012" returns here.
  if (typed == rows.displayText(row, rows.columnOf(kind_.fieldShowing(column)))) return;
  QVariant item;
  try {
    item = WithdrawalItems::findItem(values().database, kind_, column, typed);
  } catch (const db::DbError& error) {
    // After a failed read, item stays null, so the voucher keeps its item.
    Prompt::message(error.text(), this);
  }
  if (!item.isNull()) takeIntoCurrent({{kind_.itemColumn, item}});
  // The refresh runs either way, so text that names no item is replaced by the voucher's item
  // again.
  editors().refresh();
}

bool WithdrawalWindow::eventFilter(QObject* watched, QEvent* event) {
  // This runs before the base filter, so the item is taken before the window handles the same
  // event.
  lookUpBeforeLeaving(watched, event);
  return DocumentWindow::eventFilter(watched, event);
}

void WithdrawalWindow::lookUpBeforeLeaving(QObject* watched, QEvent* event) {
  const QObject* box = platform::boxBeingLeft(this, watched, event);
  if (!box) return;
  if (box == TsBarCodeDBTextEdit)
    TsBarCodeDBTextEditExit();
  else if (box == TsCodeDBTextEdit)
    TsCodeDBTextEditExit();
}

}  // namespace documents
