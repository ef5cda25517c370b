/*
 * Builds the reservation window and passes the operator's actions to the ReservationDesk, which
 * does the work. The constructor puts a read-only grid over a BatchTable of open reservations on
 * the left, and two tabs on the right: the first identifies a reader and an item and takes a
 * reservation, the second shows the current row and cancels it or turns it into a loan. Each
 * handler refreshes the desk's context, runs the desk step through run so a database failure is
 * shown, then redraws from what the desk holds. The desk reopens the list through the reloader the
 * constructor installs, and moving in the grid fills the second tab's boxes and proposes a due
 * date.
 */
#include "circulation/reservations/ReservationDeskForm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "circulation/deskwindow/DeskWidgets.h"
#include "circulation/pickers/TChooseReaderForm.h"
#include "platform/Clock.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "platform/widgets/EnterMovesFocus.h"
#include "platform/widgets/NullableDateEdit.h"

namespace circulation {

using deskWidgets::addBox;
using deskWidgets::operationButton;
using deskWidgets::readOnlyBox;
using platform::NullableDateEdit;

namespace {

// Background of every second grid row: the colour rule on the grid gives it to rows 1, 3, 5 and
// leaves rows 0, 2, 4 white.
const QColor kCream(255, 251, 240);
// The age is not a column of the list: it is worked out from the birth date.
const QString kAgeField = QStringLiteral("nl");

// Only grid columns 1 and 3 take extra width, so the other columns keep their natural width when
// the panel widens.
QGridLayout* twoColumnForm(QGroupBox* group) {
  auto* form = new QGridLayout(group);
  form->setColumnStretch(1, 1);
  form->setColumnStretch(3, 1);
  return form;
}

// The leading stretch pushes the buttons to the right edge, and the zero margins keep the row
// aligned with the layout around it.
QWidget* buttonRow(const QList<QPushButton*>& buttons) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addStretch();
  for (QPushButton* button : buttons) layout->addWidget(button);
  return row;
}

}  // namespace

// Order matters here: the BatchTable exists before the grid takes it as its model, and
// refreshContext runs before the planned date is proposed, because that date is the context's
// today plus 10 days (a workstation day D gives D + 10).
ReservationDeskForm::ReservationDeskForm(const shell::ProgramValues& values, const ReservationDeskLook& look,
                                         QWidget* parent)
    : DeskWindow(parent),
      values_(values),
      look_(look),
      desk_(values.database, *look.kind, this),
      reservations_(new platform::BatchTable(values.database, this)) {
  setObjectName(look_.objectName);
  setWindowTitle(look_.caption);
  // Nothing is written through the list; every change goes through the desk and is seen after a
  // reload.
  reservations_->setReadOnly(true);
  QToolBar* toolBar = deskWidgets::titleToolBar(this, look_.caption, &CloseBtn);

  TSYYDBGridEh = new platform::DataGrid;
  TSYYDBGridEh->setObjectName(QStringLiteral("TSYYDBGridEh"));
  TSYYDBGridEh->setModel(reservations_);
  TSYYDBGridEh->setColumns(look_.columns);
  TSYYDBGridEh->setFrozenColumnCount(look_.frozenColumns);
  TSYYDBGridEh->setReadOnly(true);
  TSYYDBGridEh->setTitleSort(platform::DataGrid::TitleSort::SingleColumn);
  TSYYDBGridEh->setRowColourRule([](int row) { return row % 2 == 1 ? kCream : QColor(Qt::white); });
  // Each move of the grid's current row refills the second tab's boxes and the due-date box.
  connect(TSYYDBGridEh, &platform::DataGrid::currentRowChanged, this,
          &ReservationDeskForm::TSYYADOQueryAfterScroll);

  PageControl = new QTabWidget;
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->addTab(buildTakingTab(), QStringLiteral("受理预约"));
  PageControl->addTab(buildHandlingTab(), QStringLiteral("预约处理"));

  Splitter = new QSplitter;
  Splitter->addWidget(TSYYDBGridEh);
  Splitter->addWidget(PageControl);
  Splitter->setStretchFactor(0, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 4);
  layout->addWidget(toolBar);
  layout->addWidget(Splitter, 1);

  // The reloader is installed before the first load, so the desk's operations can reopen the list;
  // the first load goes through run, so a failure is shown and the window still opens.
  refreshContext();
  YJJYRQDateEdit->setDate(desk_.proposedPlannedDate());
  desk_.setListReloader([this] { reloadList(); });
  run([this] { reloadList(); });

  // Two separate chains, one per tab: reader boxes, item boxes, planned date, then the confirm
  // button; and deposit, due date, then the two handling buttons.
  setTabOrder(BarCodeTextEdit, CodeButtonEdit);
  setTabOrder(CodeButtonEdit, TSBarCodeTextEdit);
  setTabOrder(TSBarCodeTextEdit, TSCodeTextEdit);
  setTabOrder(TSCodeTextEdit, YJJYRQDateEdit);
  setTabOrder(YJJYRQDateEdit, YYQRBtn);
  setTabOrder(JYYJTextEdit, YHRQDateEdit);
  setTabOrder(YHRQDateEdit, YYZJYBtn);
  setTabOrder(YYZJYBtn, YYQXBtn);
  platform::EnterMovesFocus::install(this);
  // Focus starts in the reader bar code box, the head of the first tab's chain.
  BarCodeTextEdit->setFocus();
}

ReservationDeskForm::~ReservationDeskForm() {
  // The grid, whose list goes before it, no longer reaches back into this window.
  disconnect(TSYYDBGridEh, nullptr, this, nullptr);
}

// ---------------------------------------------------------------- building

QWidget* ReservationDeskForm::buildTakingTab() {
  // The planned-date row uses the same column stretch as the panels above it, without a group box.
  auto* planned = new QGridLayout;
  YJJYRQDateEdit = new NullableDateEdit;
  addBox(planned, 0, 0, QStringLiteral("预计借阅时间"), YJJYRQDateEdit, QStringLiteral("YJJYRQDateEdit"));
  planned->setColumnStretch(1, 1);
  planned->setColumnStretch(3, 1);
  YYQRBtn = operationButton(QStringLiteral("YYQRBtn"), QStringLiteral("预  约  确  认"));
  connect(YYQRBtn, &QPushButton::clicked, this, &ReservationDeskForm::YYQRBtnClick);

  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(buildReaderPanel());
  layout->addWidget(buildItemPanel());
  layout->addLayout(planned);
  layout->addWidget(buttonRow({YYQRBtn}));
  layout->addStretch();
  return tab;
}

QGroupBox* ReservationDeskForm::buildReaderPanel() {
  auto* group = new QGroupBox(QStringLiteral("读者信息"));
  QGridLayout* form = twoColumnForm(group);
  // The three callbacks are, in order, leaving the bar code box, leaving the code box, and the
  // code box's picker button.
  addReaderBoxes(form, true, lookups_,
                 {[this] { BarCodeTextEditExit(); }, [this] { CodeButtonEditExit(); },
                  [this] { CodeButtonEditPropertiesButtonClick(); }});
  dzNameTextEdit =
      addBox(form, 1, 0, QStringLiteral("读者姓名"), readOnlyBox(), QStringLiteral("dzNameTextEdit"));
  DzsexTextEdit = addBox(form, 1, 1, QStringLiteral("性别"), readOnlyBox(), QStringLiteral("DzsexTextEdit"));
  dzcsrqTextEdit =
      addBox(form, 2, 0, QStringLiteral("出生日期"), readOnlyBox(), QStringLiteral("dzcsrqTextEdit"));
  dznlTextEdit = addBox(form, 2, 1, QStringLiteral("年龄"), readOnlyBox(), QStringLiteral("dznlTextEdit"));
  dzgzdwTextEdit =
      addBox(form, 3, 0, QStringLiteral("工作单位"), readOnlyBox(), QStringLiteral("dzgzdwTextEdit"));
  return group;
}

QGroupBox* ReservationDeskForm::buildItemPanel() {
  auto* group = new QGroupBox(itemCaption(QStringLiteral("信息")));
  QGridLayout* form = twoColumnForm(group);
  // addItemBoxes returns the grid row where the remaining-copies box goes, in the second column.
  const int row =
      addItemBoxes(form, look_.itemWord, look_.kind->lending->hasIssueColumns,
                   {this, values_.database, &desk_.identification(), look_.itemPicker, &lookups_});
  TSSYSLTextEdit =
      addBox(form, row, 1, QStringLiteral("剩余数量"), readOnlyBox(), QStringLiteral("TSSYSLTextEdit"));
  return group;
}

QWidget* ReservationDeskForm::buildHandlingTab() {
  auto* form = new QGridLayout;
  JYYJTextEdit =
      addBox(form, 0, 0, QStringLiteral("借阅押金"), new QLineEdit, QStringLiteral("JYYJTextEdit"));
  YHRQDateEdit = new NullableDateEdit;
  addBox(form, 0, 1, QStringLiteral("应还日期"), YHRQDateEdit, QStringLiteral("YHRQDateEdit"));
  form->setColumnStretch(1, 1);
  form->setColumnStretch(3, 1);
  YYZJYBtn = operationButton(QStringLiteral("YYZJYBtn"), QStringLiteral("预  约  转 借  出"));
  YYQXBtn = operationButton(QStringLiteral("YYQXBtn"), QStringLiteral("取  消  预  约"));
  connect(YYZJYBtn, &QPushButton::clicked, this, &ReservationDeskForm::YYZJYBtnClick);
  connect(YYQXBtn, &QPushButton::clicked, this, &ReservationDeskForm::YYQXBtnClick);

  const bool issues = look_.kind->lending->hasIssueColumns;
  // The prefix builds the list's column names: books give TsBarCode, TSCode, TsName; periodicals
  // give QKBarCode, QKCode, QKName, matching the columns in the look.
  const QString prefix = issues ? QStringLiteral("QK") : QStringLiteral("Ts");
  QList<std::pair<QString, QString>> itemFields{
      {itemCaption(QStringLiteral("条码")), prefix + QStringLiteral("BarCode")},
      {itemCaption(QStringLiteral("编号")), prefix.toUpper() + QStringLiteral("Code")},
      {itemCaption(QStringLiteral("名称")), prefix + QStringLiteral("Name")}};
  // Year and issue appear only for the periodical desk.
  if (issues)
    itemFields += {{QStringLiteral("期刊年度"), QStringLiteral("QKND")},
                   {QStringLiteral("期刊期号"), QStringLiteral("QKQH")}};
  // sysl is the list's copies held minus copies lent, as the list statement computes it.
  itemFields += {{QStringLiteral("馆藏总量"), QStringLiteral("KCZL")},
                 {QStringLiteral("借出数量"), QStringLiteral("JYSL")},
                 {QStringLiteral("预约数量"), QStringLiteral("YYSL")},
                 {QStringLiteral("剩余数量"), QStringLiteral("sysl")}};

  auto* tab = new QWidget;
  auto* layout = new QVBoxLayout(tab);
  layout->addLayout(form);
  layout->addWidget(buttonRow({YYZJYBtn, YYQXBtn}));
  // Reader fields use the aliases the list statement gives (DZBarCode, DZCode, DzName); kAgeField
  // is not a column and is worked out on each scroll.
  layout->addWidget(
      buildRowPanel(QStringLiteral("读者信息"), {{QStringLiteral("读者条码"), QStringLiteral("DZBarCode")},
                                                 {QStringLiteral("读者编号"), QStringLiteral("DZCode")},
                                                 {QStringLiteral("读者姓名"), QStringLiteral("DzName")},
                                                 {QStringLiteral("性别"), QStringLiteral("Sex")},
                                                 {QStringLiteral("出生日期"), QStringLiteral("CSRQ")},
                                                 {QStringLiteral("年龄"), kAgeField},
                                                 {QStringLiteral("工作单位"), QStringLiteral("GZDW")}}));
  layout->addWidget(buildRowPanel(itemCaption(QStringLiteral("信息")), itemFields));
  layout->addStretch();
  return tab;
}

// Boxes fill two per row: index / 2 gives the row and index % 2 the column, so the seven reader
// fields take rows 0 to 3, the last alone in column 0. Each box is named "YY" + field + "Edit"
// (for example YYDzNameEdit) and remembered in rowBoxes_ in build order.
QGroupBox* ReservationDeskForm::buildRowPanel(const QString& title,
                                              const QList<std::pair<QString, QString>>& fields) {
  auto* group = new QGroupBox(title);
  QGridLayout* form = twoColumnForm(group);
  int index = 0;
  for (const auto& [caption, field] : fields) {
    QLineEdit* box = addBox(form, index / 2, index % 2, caption, readOnlyBox(),
                            QStringLiteral("YY") + field + QStringLiteral("Edit"));
    rowBoxes_.append({field, box});
    ++index;
  }
  return group;
}

// Matches field names without regard to case and returns the first match; nullptr when no box
// shows that field.
QLineEdit* ReservationDeskForm::rowBox(const QString& field) const {
  for (const RowBox& bound : rowBoxes_)
    if (bound.field.compare(field, Qt::CaseInsensitive) == 0) return bound.box;
  return nullptr;
}

// ---------------------------------------------------------------- showing the desk

void ReservationDeskForm::refreshContext() {
  // Called before every desk step, so today is read again each time instead of being kept from
  // when the window opened.
  desk_.setContext({values_.OperatorName, 0, platform::workstationToday()});
}

void ReservationDeskForm::run(const std::function<void()>& step) {
  deskWidgets::runShowingFailure(this, step);
}

// The bar code and code boxes take the text the identification kept, and every other reader box is
// empty when no reader is held.
void ReservationDeskForm::showReader() {
  const DeskIdentification& found = desk_.identification();
  BarCodeTextEdit->setText(found.readerBarCodeBox());
  CodeButtonEdit->setText(found.readerCodeBox());
  const auto text = [&](const QString& field) {
    return found.hasReader() ? found.reader().value(field).toString() : QString();
  };
  const QVariant born = found.hasReader() ? found.reader().value(QStringLiteral("CSRQ")) : QVariant();
  dzNameTextEdit->setText(text(QStringLiteral("Name")));
  DzsexTextEdit->setText(text(QStringLiteral("Sex")));
  dzcsrqTextEdit->setText(NullableDateEdit::dateText(db::dateFromValue(born)));
  dznlTextEdit->setText(desk_.ageText(born));
  dzgzdwTextEdit->setText(text(QStringLiteral("GZDW")));
}

// Date columns are given before the statement runs; a failure propagates to whoever called, either
// run or the desk through its reloader.
void ReservationDeskForm::reloadList() {
  const ListQuery query = desk_.listQuery();
  reservations_->setDateColumns(query.dateColumns);
  reservations_->open(query.statement, query.parameters);
}

// A row outside the list, such as -1 on an empty list, gives a default row whose id 0 means no
// row.
ReservationRow ReservationDeskForm::currentRow() const {
  const int row = TSYYDBGridEh->currentRow();
  if (row < 0 || row >= reservations_->rowCount()) return {};
  return desk_.rowFrom([&](const QString& field) { return reservations_->value(row, field); });
}

// ---------------------------------------------------------------- handlers

void ReservationDeskForm::BarCodeTextEditExit() {
  // showReader runs even when the lookup failed, so the boxes show whatever the identification
  // holds afterwards.
  refreshContext();
  run([this] { desk_.identification().findReaderByBarCode(BarCodeTextEdit->text()); });
  showReader();
}

void ReservationDeskForm::CodeButtonEditExit() {
  refreshContext();
  run([this] { desk_.identification().findReaderByCode(CodeButtonEdit->text()); });
  showReader();
}

void ReservationDeskForm::CodeButtonEditPropertiesButtonClick() {
  const std::optional<int> readerId =
      deskWidgets::chosenId(TChooseReaderForm::instance(values_.database, this));
  // A closed picker with nothing chosen changes nothing.
  if (!readerId) return;
  refreshContext();
  run([&] { desk_.identification().chooseReader(*readerId); });
  // A reader refused or gone leaves everything as it was, typed text included.
  const DeskIdentification& found = desk_.identification();
  // The boxes are redrawn only when the identification now holds exactly the reader that was
  // chosen.
  if (found.hasReader() && found.reader().id == *readerId) showReader();
}

void ReservationDeskForm::TSYYADOQueryAfterScroll(int row) {
  // With no valid row, for example after the list empties, every box is cleared and the due-date
  // box keeps its date.
  const bool shown = row >= 0 && row < reservations_->rowCount();
  for (const RowBox& bound : rowBoxes_) {
    QString text;
    // Age is computed from the row's birth date, since the list has no age column.
    if (shown && bound.field == kAgeField)
      text = desk_.ageText(reservations_->value(row, QStringLiteral("CSRQ")));
    else if (shown)
      text = reservations_->displayText(row, reservations_->columnOf(bound.field));
    bound.box->setText(text);
  }
  if (!shown) return;
  // The due date is today plus the row's category loan days, so today is refreshed first.
  refreshContext();
  YHRQDateEdit->setDate(desk_.proposedDueDate(currentRow()));
}

void ReservationDeskForm::YYQRBtnClick() {
  refreshContext();
  // The outcome is not used here, because the desk shows its own messages; the counts and the next
  // scan follow even when the step failed, since run catches the failure.
  run([this] { desk_.reserve(YJJYRQDateEdit->date()); });
  showItemCounts();
  awaitNextScan();
}

void ReservationDeskForm::YYQXBtnClick() {
  refreshContext();
  // currentRow gives id 0 when the grid has no valid row, and the desk is left to handle that.
  run([this] { desk_.cancel(currentRow()); });
  showItemCounts();
  awaitNextScan();
}

void ReservationDeskForm::YYZJYBtnClick() {
  refreshContext();
  // The deposit goes in as typed text, and the desk reads it.
  run([this] { desk_.turnIntoLoan(currentRow(), JYYJTextEdit->text(), YHRQDateEdit->date()); });
  showItemCounts();
  awaitNextScan();
}

}  // namespace circulation
