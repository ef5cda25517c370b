/*
 * Builds and drives the editing window for binding vouchers: the volume's panel above, the issue
 * rows below with their own editors, buttons and lookup boxes, and a BindingPosting set as the
 * voucher's posting for 登帐 and 反登帐. The issue area follows the voucher's state: updateIssueState()
 * runs on every move, reset, insert and removal in the issue rows and after each edit-state
 * update. An issue reaches the current row in three ways, all ending in takeIntoCurrentIssue():
 * the periodical picker, or a code or a barcode typed into a box and looked up as focus leaves
 * that box, which an application-wide event filter catches.
 */
#include "periodicals/binding/TGKHDGLForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "circulation/pickers/TChooseCBSForm.h"
#include "circulation/pickers/TChooseQKForm.h"
#include "documents/DocumentPanel.h"
#include "periodicals/binding/BindingPanel.h"
#include "periodicals/binding/BindingVouchers.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "platform/widgets/CurrentRowEditors.h"
#include "platform/widgets/LeavingBox.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace periodicals {

using platform::Prompt;

TGKHDGLForm::TGKHDGLForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::DocumentWindow(values, BindingVouchers::bindingWindow(),
                                bindingLook(QStringLiteral("GKHDGLForm"), QStringLiteral("过刊合订管理")),
                                Mode::Editing, parent),
      issues_(std::make_shared<BindingIssues>(values.database)) {
  Panel = bindingPanel(editors(), FormCreate(), BindingPanelUse::Editing, this);
  setEditorPanel(Panel);
  CBSMCDBButtonEdit = Panel->pickerOf(QStringLiteral("CBSMC"));
  connect(CBSMCDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
          &TGKHDGLForm::CBSMCDBButtonEditPropertiesButtonClick);
  QKHDMXDBGridEh = addDetailGrid(BindingVouchers::boundIssues(), QStringLiteral("QKHDMXDBGridEh"),
                                 gridColumns(BindingVouchers::issueColumns()), 2, QStringLiteral("分刊信息"));
  // issues_ is handed over as a shared pointer, so the lookup columns share ownership of it with
  // the window.
  BindingIssues::addLookupColumns(documents().detail()->rows(), issues_);
  buildIssueArea();
  // posting_ is a member, so the pointer handed over stays valid as long as the window lives.
  setVoucherPosting(&posting_);
  FormShow();
  // Before the window's keys and the boxes' own leaving, so a typed code or barcode is looked
  // up first.
  qApp->installEventFilter(this);
}

TGKHDGLForm::~TGKHDGLForm() {
  // The application-wide filter goes first, so events stop reaching this window while it is torn
  // down.
  qApp->removeEventFilter(this);
  // The issue editors before the rows they show (the frame lets them go after this).
  delete IssuePanel;
  delete issueEditors_;
}

void TGKHDGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_GKHTGL"), [](const shell::ProgramValues& values) { return new TGKHDGLForm(values); });
}

// On a database error the message is shown and no choices are returned, so the window still opens,
// with empty drop-downs.
QHash<QString, QStringList> TGKHDGLForm::FormCreate() {
  try {
    return BindingVouchers::choices(values().database);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
    return {};
  }
}

void TGKHDGLForm::buildIssueArea() {
  platform::BatchTable& rows = documents().detail()->rows();
  rows.setObjectName(QStringLiteral("QKHDMXADOQuery"));
  // From here on updateIssueState() no longer returns at once, since it tests issueEditors_.
  issueEditors_ = new platform::CurrentRowEditors(rows, this);
  auto* buttons = new QHBoxLayout;
  AppMXBtn = issueButton("AppMXBtn", QStringLiteral("添加"), QStringLiteral("增加分刊"));
  DELMXBtn = issueButton("DELMXBtn", QStringLiteral("删除"), QStringLiteral("删除分刊"));
  buttons->addWidget(AppMXBtn);
  buttons->addWidget(DELMXBtn);
  buttons->addStretch();
  connect(AppMXBtn, &QPushButton::clicked, this, &TGKHDGLForm::AppMXBtnClick);
  connect(DELMXBtn, &QPushButton::clicked, this, &TGKHDGLForm::DELMXBtnClick);
  IssuePanel = issuePanel(*issueEditors_, detailBox());
  QKCodeDBTextEdit = typedLookUpBox(QStringLiteral("QKCode"));
  QKBarCodeDBTextEdit = typedLookUpBox(QStringLiteral("QKBarCode"));
  QKNameDBButtonEdit = IssuePanel->pickerOf(QStringLiteral("QKName"));
  connect(QKNameDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
          &TGKHDGLForm::QKNameDBButtonEditPropertiesButtonClick);
  auto* layout = static_cast<QVBoxLayout*>(detailBox()->layout());
  layout->addLayout(buttons);
  layout->addWidget(IssuePanel);
  // Connected last, once the buttons and editors that updateIssueState() touches exist.
  connect(&rows, &platform::DataSetModel::currentRowChanged, this, &TGKHDGLForm::updateIssueState);
  connect(&rows, &QAbstractItemModel::modelReset, this, &TGKHDGLForm::updateIssueState);
  connect(&rows, &QAbstractItemModel::rowsInserted, this, &TGKHDGLForm::updateIssueState);
  connect(&rows, &QAbstractItemModel::rowsRemoved, this, &TGKHDGLForm::updateIssueState);
}

QPushButton* TGKHDGLForm::issueButton(const char* name, const QString& caption, const QString& hint) {
  auto* button = new QPushButton(caption, detailBox());
  button->setObjectName(QLatin1String(name));
  button->setToolTip(hint);
  return button;
}

QLineEdit* TGKHDGLForm::typedLookUpBox(const QString& field) {
  // Shown from the issue, yet typed into: the typed text is looked up, never written.
  auto* box = qobject_cast<QLineEdit*>(IssuePanel->editorOf(field));
  box->setReadOnly(false);
  box->setFocusPolicy(Qt::StrongFocus);
  return box;
}

documents::DocumentEditorState TGKHDGLForm::editorState() const {
  documents::DocumentEditorState state = DocumentWindow::editorState();
  // A posted voucher offers 反登帐 alone.
  state.writeActionsVisible = state.editorsEnabled;
  // Write actions show only while the editors are enabled; stop shows only when they are off and
  // the voucher's state is exactly 1.
  state.stopVisible = !state.editorsEnabled && documents().currentState() == 1;
  return state;
}

void TGKHDGLForm::UpdateEditState() {
  DocumentWindow::UpdateEditState();
  updateIssueState();
}

bool TGKHDGLForm::issuesEditable() const {
  // True only while the voucher's editors are enabled and the issue rows are open.
  return documents().editorState().editorsEnabled && documents().detail()->rows().isOpen();
}

// 添加 needs only an editable voucher; 删除 and the row editors also need at least one issue row.
// Example: an editable voucher with no issues shows 添加 alone, with the editors disabled.
void TGKHDGLForm::updateIssueState() {
  if (!issueEditors_) return;
  const bool editable = issuesEditable();
  const bool withRows = editable && documents().detail()->rows().rowCount() > 0;
  AppMXBtn->setVisible(editable);
  DELMXBtn->setVisible(withRows);
  issueEditors_->setEnabled(withRows);
}

void TGKHDGLForm::AppMXBtnClick() {
  if (!issuesEditable()) return;
  // Pending edits of the current row are committed before a new row is appended.
  issueEditors_->commitEdits();
  // A new row starts with Qkid -1, no issue chosen. A negative result means the append failed; its
  // error is shown only when the rows report one.
  if (documents().detail()->append({{QStringLiteral("Qkid"), -1}}) < 0) {
    if (!documents().detail()->rows().lastError().isEmpty())
      Prompt::message(documents().detail()->rows().lastError(), this);
    return;
  }
  updateIssueState();
  // The operator goes on with the issue's barcode.
  QKBarCodeDBTextEdit->setFocus(Qt::OtherFocusReason);
}

void TGKHDGLForm::DELMXBtnClick() {
  if (!issuesEditable()) return;
  documents().detail()->removeCurrent();
  updateIssueState();
}

void TGKHDGLForm::takeIntoCurrentIssue(const QVariant& issue) {
  platform::BatchTable& rows = documents().detail()->rows();
  const int row = rows.currentRow();
  // Nothing happens with no current row or on a voucher that is not editable; a refused write
  // shows the rows' error.
  if (row < 0 || !issuesEditable()) return;
  if (!rows.setValue(row, QStringLiteral("Qkid"), issue)) Prompt::message(rows.lastError(), this);
}

void TGKHDGLForm::QKNameDBButtonEditPropertiesButtonClick() {
  circulation::TChooseQKForm& picker = circulation::TChooseQKForm::instance(values().database, this);
  // The picker comes from instance(), so Chosen is reset to 0 before each showing.
  picker.Chosen = 0;
  picker.exec();
  if (picker.hasChosenRow()) takeIntoCurrentIssue(picker.chosenValue(QStringLiteral("id")));
}

void TGKHDGLForm::CBSMCDBButtonEditPropertiesButtonClick() {
  // With no choice made nothing is taken; otherwise the chosen publisher's values go into the
  // current voucher through takeIntoCurrent().
  if (const std::optional<QVariantHash> chosen = circulation::TChooseCBSForm::chooseFor(
          circulation::TChooseCBSForm::Taker::Periodical, values().database, this))
    takeIntoCurrent(*chosen);
}

// Nothing is looked up with no current row, with the box disabled, or when the typed text equals
// what the row already shows, so leaving an untouched box does no query. A text naming no issue
// leaves Qkid as it was, and refresh() then puts the row's own value back into the box. A database
// error is shown and the box is refreshed all the same.
void TGKHDGLForm::lookUpTypedIssue(QLineEdit* box, const QString& column) {
  platform::BatchTable& rows = documents().detail()->rows();
  const int row = rows.currentRow();
  if (row < 0 || !box->isEnabled()) return;
  // `column` is the archive column searched (Code or BarCode); `field` is the column of the issue
  // row that the box shows.
  const QString field = box == QKCodeDBTextEdit ? QStringLiteral("QKCode") : QStringLiteral("QKBarCode");
  const QString typed = box->text();
  if (typed == rows.displayText(row, rows.columnOf(field))) return;
  try {
    const QVariant issue = BindingIssues::findIssue(values().database, column, typed);
    if (!issue.isNull()) takeIntoCurrentIssue(issue);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  issueEditors_->refresh();
}

bool TGKHDGLForm::eventFilter(QObject* watched, QEvent* event) {
  // Every event of the application passes here first; the lookup runs before the window's own
  // filtering and never consumes the event.
  lookUpBeforeLeaving(watched, event);
  return documents::DocumentWindow::eventFilter(watched, event);
}

void TGKHDGLForm::lookUpBeforeLeaving(QObject* watched, QEvent* event) {
  // boxBeingLeft() decides whether this event leaves a box of this window; only the code and
  // barcode boxes start a lookup.
  const QObject* box = platform::boxBeingLeft(this, watched, event);
  if (!box) return;
  if (box == QKBarCodeDBTextEdit)
    QKBarCodeDBTextEditExit();
  else if (box == QKCodeDBTextEdit)
    QKCodeDBTextEditExit();
}

}  // namespace periodicals
