/*
 * Builds and drives the lending desk window. The constructor lays out the reader side and the
 * two-tab loan side, binds read-only boxes to reader columns and to the current rows of the two
 * lists, and wires the handlers. Each handler refreshes the desk's context from the program values
 * and runs one desk step through run, which turns a database failure into a prompt. It then shows
 * what the desk now holds: the identified reader, reloaded lists, proposed dates and fines. Moving
 * the current row of either list fills the row boxes and asks the desk for fresh proposals.
 */
#include "circulation/deskwindow/LendingDeskForm.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "circulation/deskwindow/DeskWidgets.h"
#include "circulation/pickers/TChooseReaderForm.h"
#include "platform/Clock.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/model/DisplayFormat.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "platform/widgets/EnterMovesFocus.h"
#include "platform/widgets/NullableDateEdit.h"
#include "shell/ProgramValues.h"

namespace circulation {

using deskWidgets::addBox;
using deskWidgets::operationButton;
using deskWidgets::panelTitle;
using deskWidgets::readOnlyBox;

namespace {

// Background of the odd rows in a grid that alternates colours; even rows stay white.
const QColor kCream(255, 251, 240);

// The reader panel: caption and column of each box, two to a row.
const QList<std::pair<QString, QString>>& readerFields() {
  // The order sets the layout: buildReaderSide places the entries two to a row in this order. Each
  // column name is both the key into the reader row and the base of the box's object name.
  static const QList<std::pair<QString, QString>> fields{
      {QStringLiteral("条型编码"), QStringLiteral("BarCode")},
      {QStringLiteral("读者编号"), QStringLiteral("Code")},
      {QStringLiteral("读者姓名"), QStringLiteral("Name")},
      {QStringLiteral("性别"), QStringLiteral("Sex")},
      {QStringLiteral("身份证号"), QStringLiteral("IdCard")},
      {QStringLiteral("出生日期"), QStringLiteral("CSRQ")},
      {QStringLiteral("通讯地址"), QStringLiteral("Address")},
      {QStringLiteral("固定电话"), QStringLiteral("OfficeTelNo")},
      {QStringLiteral("移动电话"), QStringLiteral("MobileTelNo")},
      {QStringLiteral("电子邮箱"), QStringLiteral("Email")},
      {QStringLiteral("工作单位"), QStringLiteral("GZDW")},
      {QStringLiteral("办证日期"), QStringLiteral("BZRQ")},
      {QStringLiteral("到期日期"), QStringLiteral("EndRQ")},
      {QStringLiteral("读者分类"), QStringLiteral("TypeName")},
      {QStringLiteral("押金"), QStringLiteral("YJJE")},
      {QStringLiteral("可借图书册数"), QStringLiteral("TSSL")},
      {QStringLiteral("可借图书天数"), QStringLiteral("TSTS")},
      {QStringLiteral("可借期刊册数"), QStringLiteral("QKSL")},
      {QStringLiteral("可借期刊天数"), QStringLiteral("QKTS")},
      {QString(), QStringLiteral("TSCS")},  // captions from the look
      {QString(), QStringLiteral("QKCS")}};
  return fields;
}

// A null value gives empty text. The three date columns go through the nullable date edit's text,
// the deposit through a DisplayFormat with the "0.##" pattern, and everything else through its
// plain string.
QString readerValueText(const QString& column, const QVariant& value) {
  if (value.isNull()) return {};
  if (column == QLatin1String("CSRQ") || column == QLatin1String("BZRQ") || column == QLatin1String("EndRQ"))
    return NullableDateEdit::dateText(db::dateFromValue(value));
  if (column == QLatin1String("YJJE"))
    return platform::DisplayFormat(QStringLiteral("0.##")).format(value.toDouble());
  return value.toString();
}

// Puts the form above its single right-aligned button, with a stretch below so the panel stays at
// the top of its tab. Columns 1 and 3 hold the boxes and share the spare width, while the label
// columns keep their size.
QWidget* panelWith(QGridLayout* form, QPushButton* button) {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  form->setColumnStretch(1, 1);
  form->setColumnStretch(3, 1);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(button);
  layout->addLayout(buttons);
  layout->addStretch();
  return panel;
}

}  // namespace

LendingDeskForm::LendingDeskForm(const shell::ProgramValues& values, const LendingDeskLook& look,
                                 QWidget* parent)
    : DeskWindow(parent),
      values_(values),
      look_(look),
      desk_(values.database, *look.kind, this),
      currentLoans_(new platform::BatchTable(values.database, this)),
      lostItems_(new platform::BatchTable(values.database, this)) {
  // The object name and caption come from the look, so one class serves both the book desk and the
  // periodical desk.
  setObjectName(look_.objectName);
  setWindowTitle(look_.caption);
  // Both lists are read-only, and the grids built on them are set read-only as well.
  currentLoans_->setReadOnly(true);
  lostItems_->setReadOnly(true);

  // titleToolBar stores its "返回" action in CloseBtn.
  QToolBar* toolBar = deskWidgets::titleToolBar(this, look_.caption, &CloseBtn);

  auto* body = new QHBoxLayout;
  body->addWidget(buildReaderSide());
  // The reader side has a fixed width, so the loan side takes all of the stretch.
  body->addWidget(buildLoanSide(), 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 4);
  layout->addWidget(toolBar);
  layout->addLayout(body, 1);

  // Lets the desk ask for either list to be reopened; reloadLists does the reopening.
  desk_.setListReloader([this](const ListsToReload& lists) { reloadLists(lists); });
  // InnerPageControl exists at this point because buildLoanSide ran above. The index picks one of
  // the four operation panels: 0 lend, 1 renew, 2 return, 3 loss.
  InnerPageControl->setCurrentIndex(look_.firstInnerTab);
  // The lists stand open, empty, until a reader is identified.
  run([this] { reloadLists({true, true}); });

  // The tab chain follows the order in which the operator fills the lend panel: reader boxes, item
  // boxes, deposit, due date, then the confirm button.
  setTabOrder(BarCodeTextEdit, CodeButtonEdit);
  setTabOrder(CodeButtonEdit, TSBarCodeTextEdit);
  setTabOrder(TSBarCodeTextEdit, TSCodeTextEdit);
  setTabOrder(TSCodeTextEdit, JYYJTextEdit);
  setTabOrder(JYYJTextEdit, YHRQDateEdit);
  setTabOrder(YHRQDateEdit, JYQRBtn);
  platform::EnterMovesFocus::install(this);
  // The window opens ready for a reader bar code to be scanned.
  BarCodeTextEdit->setFocus();
}

LendingDeskForm::~LendingDeskForm() {
  // The grids, whose lists go before them, no longer reach back into this window.
  for (platform::DataGrid* grid : {ZJTSDBGridEh, TSDSDBGridEh}) disconnect(grid, nullptr, this, nullptr);
}

// ---------------------------------------------------------------- building

QWidget* LendingDeskForm::buildReaderSide() {
  auto* identify = new QGroupBox(QStringLiteral("确定读者"));
  // false puts the code box under the bar code box, which suits this narrow side panel. The three
  // handlers are, in order: leaving the bar code box, leaving the code box, and pressing "…".
  addReaderBoxes(new QGridLayout(identify), false, lookups_,
                 {[this] { BarCodeTextEditExit(); }, [this] { CodeButtonEditExit(); },
                  [this] { CodeButtonEditPropertiesButtonClick(); }});

  auto* info = new QGroupBox(QStringLiteral("读者信息"));
  auto* infoForm = new QGridLayout(info);
  int row = 0;
  int pair = 0;
  for (const auto& [caption, column] : readerFields()) {
    QString shown = caption;
    if (column == QLatin1String("TSCS")) shown = look_.bookRenewalsLabel;
    if (column == QLatin1String("QKCS")) shown = look_.periodicalRenewalsLabel;
    // An identity card number or an e-mail address does not fit half the panel: a row of its own.
    const bool wide = column == QLatin1String("IdCard") || column == QLatin1String("Email");
    // A wide field that starts mid-row first closes the half-filled row. With the list as it
    // stands, both wide fields already fall at pair 0 (身份证号 on row 2, 电子邮箱 on row 5), so this jump
    // only matters if the fields are reordered.
    if (wide && pair != 0) {
      ++row;
      pair = 0;
    }
    // The object name is the column plus "DBTextEdit", for example "CSRQDBTextEdit".
    QLineEdit* box = addBox(infoForm, row, pair, shown, readOnlyBox(), column + QStringLiteral("DBTextEdit"));
    readerBoxes_.append({column, box});
    if (wide) {
      // The wide box is moved to span columns 1 to 3, the width of both pairs, while its label
      // stays in column 0.
      infoForm->removeWidget(box);
      infoForm->addWidget(box, row, 1, 1, 3);
      ++row;
    } else if (++pair == 2) {
      ++row;
      pair = 0;
    }
  }
  infoForm->setColumnStretch(1, 1);
  infoForm->setColumnStretch(3, 1);
  // rowCount is one past the last used row, so this empty stretching row keeps the boxes packed at
  // the top of the group.
  infoForm->setRowStretch(infoForm->rowCount(), 1);

  auto* side = new QWidget;
  side->setObjectName(QStringLiteral("ReaderPanel"));
  side->setFixedWidth(470);
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(identify);
  layout->addWidget(info, 1);
  return side;
}

QWidget* LendingDeskForm::buildLoanSide() {
  PageControl = new QTabWidget;
  PageControl->setObjectName(QStringLiteral("PageControl"));
  // Tab captions start with the look's item word, so the book and periodical desks read
  // differently.
  PageControl->addTab(buildCurrentLoanTab(), itemCaption(QStringLiteral("借还业务处理")));
  PageControl->addTab(buildLostItemTab(), QStringLiteral("丢失找回业务处理"));
  return PageControl;
}

platform::DataGrid* LendingDeskForm::buildGrid(const QString& name, platform::BatchTable* list,
                                               const QList<platform::GridColumn>& columns, bool alternate) {
  auto* grid = new platform::DataGrid;
  grid->setObjectName(name);
  grid->setModel(list);
  grid->setColumns(columns);
  // The look decides how many leading columns stay in place while the grid scrolls sideways.
  grid->setFrozenColumnCount(look_.frozenColumns);
  grid->setReadOnly(true);
  // Row 0 is white, row 1 cream, row 2 white, and so on.
  if (alternate) grid->setRowColourRule([](int row) { return row % 2 == 1 ? kCream : QColor(Qt::white); });
  return grid;
}

QWidget* LendingDeskForm::buildCurrentLoanTab() {
  ZJTSDBGridEh = buildGrid(QStringLiteral("ZJTSDBGridEh"), currentLoans_, look_.currentLoanColumns, true);
  // row is -1 when the list has no current row. showRowBoxes then empties the boxes bound to this
  // list, and no proposal is made.
  connect(ZJTSDBGridEh, &platform::DataGrid::currentRowChanged, this, [this](int row) {
    showRowBoxes(currentLoans_, row);
    if (row >= 0) ZJTSADOQueryAfterScroll();
  });

  InnerPageControl = new QTabWidget;
  InnerPageControl->setObjectName(QStringLiteral("InnerPageControl"));
  // The order of these four tabs fixes the indexes that look_.firstInnerTab chooses from.
  InnerPageControl->addTab(buildLendPanel(), itemCaption(QStringLiteral("借阅业务处理")));
  InnerPageControl->addTab(buildRenewPanel(), itemCaption(QStringLiteral("续借处理")));
  InnerPageControl->addTab(buildReturnPanel(), itemCaption(QStringLiteral("归还业务处理")));
  InnerPageControl->addTab(buildLossPanel(), itemCaption(QStringLiteral("丢失业务记录")));

  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(panelTitle(QStringLiteral("读者借阅信息")));
  layout->addWidget(ZJTSDBGridEh, 1);
  layout->addWidget(panelTitle(QStringLiteral("日常借阅业务处理")));
  layout->addWidget(InnerPageControl);
  return tab;
}

QWidget* LendingDeskForm::buildLostItemTab() {
  TSDSDBGridEh =
      buildGrid(QStringLiteral("TSDSDBGridEh"), lostItems_, look_.lostItemColumns, look_.lostRowsAlternate);
  connect(TSDSDBGridEh, &platform::DataGrid::currentRowChanged, this, [this](int row) {
    showRowBoxes(lostItems_, row);
    // Either list moving proposes from the current loan.
    if (row >= 0) ZJTSADOQueryAfterScroll();
  });

  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  // The title joins fixed text with the look's item word.
  layout->addWidget(panelTitle(QStringLiteral("读者丢失") + look_.itemWord + QStringLiteral("信息")));
  layout->addWidget(TSDSDBGridEh, 1);
  layout->addWidget(buildFoundPanel());
  return tab;
}

QWidget* LendingDeskForm::buildLendPanel() {
  auto* form = new QGridLayout;
  // addItemBoxes returns the row to continue on. The deposit takes the right pair of that row, and
  // the due date the left pair of the row after it.
  int row = addItemBoxes(form, look_.itemWord, look_.kind->hasIssueColumns,
                         {this, values_.database, &desk_.identification(), look_.itemPicker, &lookups_});
  JYYJTextEdit =
      addBox(form, row, 1, QStringLiteral("借阅押金"), new QLineEdit, QStringLiteral("JYYJTextEdit"));
  ++row;
  YHRQDateEdit = new NullableDateEdit;
  addBox(form, row, 0, QStringLiteral("应还日期"), YHRQDateEdit, QStringLiteral("YHRQDateEdit"));

  JYQRBtn = operationButton(QStringLiteral("JYQRBtn"), QStringLiteral("借阅确认"));
  connect(JYQRBtn, &QPushButton::clicked, this, &LendingDeskForm::JYQRBtnClick);
  return panelWith(form, JYQRBtn);
}

void LendingDeskForm::addRowBoxes(QGridLayout* form, int& row, platform::BatchTable* list,
                                  const QString& prefix, bool withDueDate, bool dueDateSecond) {
  const bool issues = look_.kind->hasIssueColumns;
  struct Field {
    QString caption;
    QString field;
    QString name;
  };
  // Each field names the column of `list` to show; the box's object name is the prefix plus the
  // field's name, for example "GHBarCodeEdit".
  QList<Field> fields{
      {itemCaption(QStringLiteral("条码")),
       issues ? QStringLiteral("QKBarCode") : QStringLiteral("TsBarCode"), QStringLiteral("BarCodeEdit")},
      {itemCaption(QStringLiteral("编号")), issues ? QStringLiteral("QKCode") : QStringLiteral("TSCode"),
       QStringLiteral("CodeEdit")},
      {itemCaption(QStringLiteral("名称")), issues ? QStringLiteral("QKName") : QStringLiteral("TsName"),
       QStringLiteral("NameEdit")}};
  if (issues) {
    fields.append({QStringLiteral("期刊年度"), QStringLiteral("QKND"), QStringLiteral("QKNDEdit")});
    fields.append({QStringLiteral("期刊期号"), QStringLiteral("QKQH"), QStringLiteral("QKQHEdit")});
  }
  // The due date goes second or fourth. Books with a due date at index 3 lay out as 条码|编号 then
  // 名称|应还日期; with dueDateSecond they lay out as 条码|应还日期 then 编号|名称. Inserting at 3 into three
  // fields simply appends.
  if (withDueDate)
    fields.insert(dueDateSecond ? 1 : 3,
                  {QStringLiteral("应还日期"), QStringLiteral("YHRQ"), QStringLiteral("YHRQEdit")});
  int index = 0;
  for (const Field& field : fields) {
    // Index 0 and 1 share `row`, index 2 and 3 share row+1, and so on; even indexes go left and
    // odd ones go right.
    QLineEdit* box =
        addBox(form, row + index / 2, index % 2, field.caption, readOnlyBox(), prefix + field.name);
    // The binding lets showRowBoxes refill only the boxes of the list whose current row moved.
    rowBoxes_.append({list, field.field, box});
    ++index;
  }
  // Rounding up means an odd count leaves the right half of the last row empty, and the caller's
  // next box starts a fresh row. For example, the renew panel's three fields take 2 rows, so
  // XJYHRQDateEdit lands on row 2.
  row += (index + 1) / 2;
}

QWidget* LendingDeskForm::buildRenewPanel() {
  auto* form = new QGridLayout;
  int row = 0;
  addRowBoxes(form, row, currentLoans_, QStringLiteral("XJ"), false);
  XJYHRQDateEdit = new NullableDateEdit;
  // The renewal date is the one editable box on this panel. ZJTSADOQueryAfterScroll fills it from
  // the desk's proposal.
  addBox(form, row, 0, QStringLiteral("应还日期"), XJYHRQDateEdit, QStringLiteral("XJYHRQDateEdit"));
  TSXJBtn = operationButton(QStringLiteral("TSXJBtn"), QStringLiteral("续借确认"));
  connect(TSXJBtn, &QPushButton::clicked, this, &LendingDeskForm::TSXJBtnClick);
  return panelWith(form, TSXJBtn);
}

QWidget* LendingDeskForm::buildReturnPanel() {
  auto* form = new QGridLayout;
  int row = 0;
  addRowBoxes(form, row, currentLoans_, QStringLiteral("GH"), true);
  // These boxes share the row after the row boxes. The fine box is filled from the desk's
  // proposal, but the operator may change it before confirming.
  CQFKTextEdit =
      addBox(form, row, 0, QStringLiteral("超期罚款"), new QLineEdit, QStringLiteral("CQFKTextEdit"));
  SHPCTextEdit =
      addBox(form, row, 1, QStringLiteral("损坏赔偿"), new QLineEdit, QStringLiteral("SHPCTextEdit"));
  TSGHBtn = operationButton(QStringLiteral("TSGHBtn"), QStringLiteral("归还确认"));
  connect(TSGHBtn, &QPushButton::clicked, this, &LendingDeskForm::TSGHBtnClick);
  return panelWith(form, TSGHBtn);
}

QWidget* LendingDeskForm::buildLossPanel() {
  auto* form = new QGridLayout;
  int row = 0;
  addRowBoxes(form, row, currentLoans_, QStringLiteral("DS"), true);
  dspcTextEdit =
      addBox(form, row, 0, QStringLiteral("丢失赔偿"), new QLineEdit, QStringLiteral("dspcTextEdit"));
  DSPCBtn = operationButton(QStringLiteral("DSPCBtn"), QStringLiteral("丢失确认"));
  connect(DSPCBtn, &QPushButton::clicked, this, &LendingDeskForm::DSPCBtnClick);
  return panelWith(form, DSPCBtn);
}

QWidget* LendingDeskForm::buildFoundPanel() {
  auto* form = new QGridLayout;
  int row = 0;
  // Passing true as dueDateSecond puts the due date right after the bar code on the found panel.
  addRowBoxes(form, row, lostItems_, QStringLiteral("ZH"), true, true);
  ZHCQFKTextEdit =
      addBox(form, row, 0, QStringLiteral("超期罚款"), new QLineEdit, QStringLiteral("ZHCQFKTextEdit"));
  ZHSHPCTextEdit =
      addBox(form, row, 1, QStringLiteral("损坏赔偿"), new QLineEdit, QStringLiteral("ZHSHPCTextEdit"));
  ZHQRBtn = operationButton(QStringLiteral("ZHQRBtn"), QStringLiteral("找回确认"));
  connect(ZHQRBtn, &QPushButton::clicked, this, &LendingDeskForm::ZHQRBtnClick);
  auto* group = new QGroupBox;
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(0, 0, 0, 0);
  // The panel sits in a frameless-margin group box under the lost-items grid.
  layout->addWidget(panelWith(form, ZHQRBtn));
  return group;
}

QLineEdit* LendingDeskForm::readerBox(const QString& column) const {
  // The match ignores case, so "csrq" also finds the CSRQ box. Without a match the result is
  // nullptr.
  for (const auto& [field, box] : readerBoxes_)
    if (field.compare(column, Qt::CaseInsensitive) == 0) return box;
  return nullptr;
}

// ---------------------------------------------------------------- showing the desk

void LendingDeskForm::refreshContext() {
  // The operator, the fine rate and today's date are read afresh on every call. The fine rate is
  // reached through the look's pointer to a member of the parameters, so each desk reads its own
  // rate.
  desk_.setContext(
      {values_.OperatorName, values_.parameters.*(look_.finePerDay), platform::workstationToday()});
}

bool LendingDeskForm::run(const std::function<void()>& step) {
  return deskWidgets::runShowingFailure(this, step);
}

void LendingDeskForm::showIdentifiedReader() {
  // The reader boxes show the desk's own texts for them, the lend panel gets the desk's proposed
  // due date, and then the panel and both lists follow.
  lookups_.showFound(BarCodeTextEdit, desk_.readerBarCodeBox());
  lookups_.showFound(CodeButtonEdit, desk_.readerCodeBox());
  YHRQDateEdit->setDate(desk_.dueDateBox());
  showReaderPanel();
  run([this] { reloadLists({true, true}); });
}

void LendingDeskForm::showReaderPanel() {
  // Without a reader, every box of the reader panel is emptied.
  const bool shown = desk_.hasReader();
  for (const auto& [column, box] : readerBoxes_)
    box->setText(shown ? readerValueText(column, desk_.reader().value(column)) : QString());
}

void LendingDeskForm::reloadLists(const ListsToReload& lists) {
  // The date columns are set on the table first; then the statement is opened with its parameters.
  const auto open = [](platform::BatchTable* table, const ListQuery& query) {
    table->setDateColumns(query.dateColumns);
    table->open(query.statement, query.parameters);
  };
  if (lists.currentLoans) {
    open(currentLoans_, desk_.currentLoansQuery());
    // The desk is told the row count right after the open, so it counts exactly the rows just
    // listed. A DbError from the first open skips the count and leaves the lost items unopened;
    // the caller's run shows the error.
    desk_.noteCurrentLoansListed(currentLoans_->rowCount());
  }
  if (lists.lostItems) open(lostItems_, desk_.lostItemsQuery());
}

void LendingDeskForm::showRowBoxes(const platform::BatchTable* list, int row) {
  for (const RowBox& bound : rowBoxes_) {
    if (bound.list != list) continue;
    // A field missing from the list gives -1, and its box is emptied, just as it is for row -1.
    const int column = list->columnOf(bound.field);
    bound.box->setText(row >= 0 && column >= 0 ? list->displayText(row, column) : QString());
  }
}

int LendingDeskForm::currentRowId(const platform::DataGrid* grid, const platform::BatchTable* list) const {
  const int row = grid->currentRow();
  // The result is 0 when the grid has no current row or its row lies past the list's end (row 5 of
  // 5 rows, for example); otherwise it is the row's Id.
  return row >= 0 && row < list->rowCount() ? list->value(row, QStringLiteral("Id")).toInt() : 0;
}

// ---------------------------------------------------------------- handlers

void LendingDeskForm::BarCodeTextEditExit() {
  // The context is refreshed first, so the look-up sees the current operator and today's date.
  refreshContext();
  // A failed look-up is reported once; the lists are not reopened to fail a second time.
  if (run([this] { desk_.findReaderByBarCode(BarCodeTextEdit->text()); })) showIdentifiedReader();
}

void LendingDeskForm::CodeButtonEditExit() {
  refreshContext();
  if (run([this] { desk_.findReaderByCode(CodeButtonEdit->text()); })) showIdentifiedReader();
}

void LendingDeskForm::CodeButtonEditPropertiesButtonClick() {
  const std::optional<int> chosen =
      deskWidgets::chosenId(TChooseReaderForm::instance(values_.database, this));
  // When the picker closes without a chosen row, the desk and the boxes stay as they were.
  if (!chosen) return;
  const int readerId = *chosen;
  // The snapshot holds whether there is a reader, its id (0 without one), both reader box texts
  // and the due date, so a change made by chooseReader can be detected.
  const auto snapshot = [this] {
    return std::make_tuple(desk_.hasReader(), desk_.hasReader() ? desk_.reader().id : 0,
                           desk_.readerBarCodeBox(), desk_.readerCodeBox(), desk_.dueDateBox());
  };
  const auto before = snapshot();
  refreshContext();
  // A database failure has already been shown by run, so nothing more is shown.
  if (!run([&] { desk_.chooseReader(readerId); })) return;
  // A reader refused for its state leaves everything as it was, typed text included.
  if (snapshot() != before || (desk_.hasReader() && desk_.reader().id == readerId)) showIdentifiedReader();
}

void LendingDeskForm::ZJTSADOQueryAfterScroll() {
  const int row = ZJTSDBGridEh->currentRow();
  // Without a current loan row the due date is an invalid QDate. The desk proposes the renewal
  // date and the fine from it, and both land in the renew and return panels.
  const QDate due = row >= 0 && row < currentLoans_->rowCount()
                        ? db::dateFromValue(currentLoans_->value(row, QStringLiteral("YHRQ")))
                        : QDate();
  refreshContext();
  desk_.proposeFromCurrentLoan(due);
  XJYHRQDateEdit->setDate(desk_.renewalDateBox());
  CQFKTextEdit->setText(desk_.fineBox());
}

void LendingDeskForm::JYQRBtnClick() {
  lookups_.runPending();
  refreshContext();
  run([this] { desk_.lend(JYYJTextEdit->text(), YHRQDateEdit->date()); });
  // The item counts are shown and the next scan awaited even when the step failed, because the
  // result of run is not checked here.
  showItemCounts();
  awaitNextScan();
}

void LendingDeskForm::TSXJBtnClick() {
  lookups_.runPending();
  refreshContext();
  // With no current loan row, currentRowId passes 0 as the loan to renew.
  run([this] { desk_.renew(currentRowId(ZJTSDBGridEh, currentLoans_), XJYHRQDateEdit->date()); });
  showItemCounts();
  awaitNextScan();
}

void LendingDeskForm::TSGHBtnClick() {
  lookups_.runPending();
  refreshContext();
  run([this] {
    desk_.returnLoan(currentRowId(ZJTSDBGridEh, currentLoans_), CQFKTextEdit->text(), SHPCTextEdit->text());
  });
  showItemCounts();
  awaitNextScan();
}

void LendingDeskForm::DSPCBtnClick() {
  lookups_.runPending();
  refreshContext();
  // Both the lost report and the return act on the current row of the current-loans grid.
  run([this] { desk_.reportLost(currentRowId(ZJTSDBGridEh, currentLoans_), dspcTextEdit->text()); });
  showItemCounts();
  awaitNextScan();
}

void LendingDeskForm::ZHQRBtnClick() {
  lookups_.runPending();
  refreshContext();
  run([this] {
    // Only the found operation takes its row from the lost-items grid and list.
    desk_.recordFound(currentRowId(TSDSDBGridEh, lostItems_), ZHCQFKTextEdit->text(), ZHSHPCTextEdit->text());
  });
  showItemCounts();
  awaitNextScan();
}

}  // namespace circulation
