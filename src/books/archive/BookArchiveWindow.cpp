#include "books/archive/BookArchiveWindow.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/classes/ClassTreeView.h"
#include "archivetools/columns/TDABatchModifForm.h"
#include "archivetools/columns/TDALISTShowSZForm.h"
#include "archivetools/import/TFromExcelForm.h"
#include "archivetools/query/TCXGSBJQForm.h"
#include "circulation/pickers/TChooseCBSForm.h"
#include "common/lookup/TLookupForm.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/prompt/Prompt.h"
#include "platform/sheet/ExportGridToXls.h"
#include "platform/widgets/ArchiveToolBar.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "platform/widgets/CurrentRowEditors.h"
#include "platform/widgets/EnterMovesFocus.h"
#include "platform/widgets/NullableDateEdit.h"
#include "shell/PendingRowsQuestion.h"

namespace books {

using platform::DataGrid;
using platform::GridColumn;
using platform::Prompt;
using platform::PromptAnswer;

namespace {

const QString saveFailed = QStringLiteral("保存失败！");
const QString conditionFailed = QStringLiteral("查询条件错误！");

// The current book's editors, in the order they are laid out: field and label. "TypeId" is the
// class (the register's drop-down; the query window shows the joined class text).
const QList<QPair<QString, QString>> editorFields = {
    {"Code", "图书编号"},  {"Name", "图书名称"},   {"CFWZ", "存放位置"},    {"TSBC", "版次"},
    {"CBRQ", "出版日期"},  {"RKRQ", "入库日期"},   {"TSJG", "图书定价"},    {"TSCB", "成本价格"},
    {"KCZL", "馆藏总量"},  {"TypeId", "图书分类"}, {"BarCode", "条型编码"}, {"ZZMC", "作者"},
    {"CBSMC", "出版社名"}, {"TSYS", "页数"},       {"TSKB", "开本"},        {"TSYZ", "语种"},
    {"TSFJ", "附件"},      {"TSZD", "装订"},       {"TSDJ", "印刷"},        {"ISBN", "ISBN"},
    {"YWMC", "原文名称"},  {"YZMC", "译者"}};

// The basic-code kinds (DMDZB.DMFL) of the drop-downs.
const QHash<QString, int> basicCodeKinds = {{"TSKB", 0}, {"TSDJ", 1}, {"TSYZ", 2}, {"TSZD", 4}, {"TSFJ", 5}};

bool isDate(const QString& field) {
  return field == QLatin1String("CBRQ") || field == QLatin1String("RKRQ");
}

}  // namespace

BookArchiveWindow::BookArchiveWindow(const shell::ProgramValues& values, BookArchiveKind kind,
                                     const QString& title, QWidget* parent)
    : ChildWindow(parent), values_(values), archive_(values.database, std::move(kind)) {
  setWindowTitle(title);
  toolBar = new platform::ArchiveToolBar(title, this);
  typedxDBTreeView = new admin::ClassTreeView(this);
  typedxDBTreeView->setObjectName(QStringLiteral("typedxDBTreeView"));
  TSDADBGridEh = new DataGrid(this);
  TSDADBGridEh->setObjectName(QStringLiteral("TSDADBGridEh"));
  editors_ = new platform::CurrentRowEditors(archive_.books(), this);

  auto* right = new QSplitter(Qt::Vertical, this);
  right->addWidget(TSDADBGridEh);
  auto* box = new QGroupBox(QStringLiteral("图书档案信息"), this);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->addWidget(buildEditors());
  right->addWidget(box);
  right->setStretchFactor(0, 3);
  right->setStretchFactor(1, 2);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(typedxDBTreeView);
  splitter->addWidget(right);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 4);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(toolBar);
  layout->addWidget(splitter, 1);

  connectToolBar();
  FormCreate();
  platform::EnterMovesFocus::install(this);
}

BookArchiveWindow::~BookArchiveWindow() {
  // The views before the rows they show.
  delete TSDADBGridEh;
  delete typedxDBTreeView;
}

// --- building ------------------------------------------------------------------------------

QWidget* BookArchiveWindow::buildEditors() {
  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  QList<QPair<QString, QString>> fields = editorFields;
  if (!editable()) fields.append({QStringLiteral("JYSL"), QStringLiteral("借出数量")});
  // Four columns of label and editor, the summary under them.
  constexpr int perRow = 4;
  for (int i = 0; i < fields.size(); ++i) {
    grid->addWidget(new QLabel(fields.at(i).second, panel), i / perRow, (i % perRow) * 2);
    grid->addWidget(editorFor(fields.at(i).first), i / perRow, (i % perRow) * 2 + 1);
  }
  TSZYDBMemo = new QPlainTextEdit(this);
  TSZYDBMemo->setObjectName(QStringLiteral("TSZYDBMemo"));
  TSZYDBMemo->setReadOnly(!editable());
  TSZYDBMemo->setMaximumHeight(80);
  editors_->addMemo(TSZYDBMemo, QStringLiteral("TSZY"));
  const int memoRow = int((fields.size() + perRow - 1) / perRow);
  grid->addWidget(new QLabel(QStringLiteral("图书摘要"), panel), memoRow, 0);
  grid->addWidget(TSZYDBMemo, memoRow, 1, 1, perRow * 2 - 1);
  return panel;
}

QWidget* BookArchiveWindow::editorFor(const QString& field) {
  const QString name = field + QStringLiteral("DBEdit");
  if (editable() && field == QLatin1String("TypeId")) {
    BookTypeDBLookupComboBox = new QComboBox(this);
    BookTypeDBLookupComboBox->setObjectName(QStringLiteral("BookTypeDBLookupComboBox"));
    editors_->addChoice(BookTypeDBLookupComboBox, field);
    return BookTypeDBLookupComboBox;
  }
  if (editable() && (basicCodeKinds.contains(field) || field == QLatin1String("CFWZ"))) {
    auto* list = new QComboBox(this);
    list->setObjectName(field + QStringLiteral("DBComboBox"));
    editors_->addEditableChoice(list, field);
    return list;
  }
  QLineEdit* editor = nullptr;
  if (editable() && field == QLatin1String("CBSMC")) {
    CBSMCDBButtonEdit = new platform::ButtonLineEdit(this);
    connect(CBSMCDBButtonEdit, &platform::ButtonLineEdit::buttonClicked, this,
            &BookArchiveWindow::CBSMCDBButtonEditPropertiesButtonClick);
    editor = CBSMCDBButtonEdit;
  } else if (editable() && isDate(field)) {
    editor = new platform::NullableDateEdit(this);
  } else {
    editor = new QLineEdit(this);
    editor->setReadOnly(!editable());
  }
  editor->setObjectName(name);
  // The query window shows the class as the list joins it in.
  editors_->addText(editor,
                    !editable() && field == QLatin1String("TypeId") ? QStringLiteral("typeName") : field);
  return editor;
}

void BookArchiveWindow::fillPickList(QComboBox* list, const QStringList& items) {
  list->clear();
  list->addItems(items);
  list->setCurrentIndex(-1);
}

void BookArchiveWindow::buildGrid() {
  TSDADBGridEh->setModel(&archive_.books());
  QList<GridColumn> columns;
  for (const auto& [field, title] : archive_.kind().titles) {
    GridColumn column{.field = field, .title = title};
    if (field == QLatin1String("TSJG") || field == QLatin1String("TSCB"))
      column.displayFormat = QStringLiteral("0.##");
    // The looked-up class columns sort by what they are looked up from.
    if (field == QLatin1String("TypeBM")) column.sortField = QStringLiteral("TypeCode");
    if (field == QLatin1String("TypeName")) column.sortField = QStringLiteral("TypeId");
    columns.append(column);
  }
  TSDADBGridEh->setColumns(columns);
  TSDADBGridEh->setFrozenColumnCount(1);
  TSDADBGridEh->setTitleSort(DataGrid::TitleSort::SingleColumn);
}

void BookArchiveWindow::connectToolBar() {
  connect(toolBar->SerchBtn, &QPushButton::clicked, this, &BookArchiveWindow::SerchBtnClick);
  connect(toolBar->LookUpBtn, &QPushButton::clicked, this, &BookArchiveWindow::LookUpBtnClick);
  connect(toolBar->CloseBtn, &QPushButton::clicked, this, &QWidget::close);
  if (!editable()) {
    // The query window: 高级查询, 查找 and 返回 only.
    for (QWidget* button :
         QList<QWidget*>{toolBar->AppendBtn, toolBar->DelBtn, toolBar->ChangBtn, toolBar->SaveBtn,
                         toolBar->FromExcelBtn, toolBar->ToExcelBtn, toolBar->SetListBtn, toolBar->PrintBtn})
      button->hide();
    toolBar->LookUpBtn->setObjectName(QStringLiteral("LookupBtn"));
    return;
  }
  toolBar->PrintBtn->setObjectName(QStringLiteral("PrintgroupBtn"));
  // The register's 打印 stands before 设置.
  auto* buttons = qobject_cast<QBoxLayout*>(toolBar->layout());
  buttons->removeWidget(toolBar->PrintBtn);
  buttons->insertWidget(buttons->indexOf(toolBar->SetListBtn), toolBar->PrintBtn);
  connect(toolBar->AppendBtn, &QPushButton::clicked, this, &BookArchiveWindow::AppendBtnClick);
  connect(toolBar->DelBtn, &QPushButton::clicked, this, &BookArchiveWindow::DelBtnClick);
  connect(toolBar->ChangBtn, &QPushButton::clicked, this, &BookArchiveWindow::ChangBtnClick);
  connect(toolBar->SaveBtn, &QPushButton::clicked, this, &BookArchiveWindow::saveRows);
  connect(toolBar->FromExcelBtn, &QPushButton::clicked, this, &BookArchiveWindow::FromExcelbtnClick);
  connect(toolBar->ToExcelBtn, &QPushButton::clicked, this, &BookArchiveWindow::ToExcelBtnClick);
  connect(toolBar->SetListBtn, &QPushButton::clicked, this,
          [this] { archivetools::TDALISTShowSZForm::Execute(*TSDADBGridEh, this); });
  connect(toolBar->addPrintItem(QStringLiteral("PrintBtn"), QStringLiteral("打印图书条码")),
          &QAction::triggered, this, [this] { runLabels(report::ReportAction::Preview); });
  connect(toolBar->addPrintItem(QStringLiteral("DisnBtn"), QStringLiteral("设计图书条码")),
          &QAction::triggered, this, [this] { runLabels(report::ReportAction::Design); });
}

// --- opening and choosing a class ------------------------------------------------------------

void BookArchiveWindow::FormCreate() {
  treeReady_ = false;
  try {
    archive_.open();
    if (editable()) {
      for (const auto& [id, text] : archive_.classChoices()) BookTypeDBLookupComboBox->addItem(text, id);
      fillPickList(findChild<QComboBox*>(QStringLiteral("CFWZDBComboBox")), archive_.bookCases());
      for (auto it = basicCodeKinds.cbegin(); it != basicCodeKinds.cend(); ++it)
        fillPickList(findChild<QComboBox*>(it.key() + QStringLiteral("DBComboBox")),
                     archive_.basicCodes(it.value()));
    }
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  buildGrid();
  platform::BatchTable& classes = archive_.classes();
  typedxDBTreeView->showClasses(archive_.tree(), classes);
  connect(&classes, &platform::DataSetModel::currentRowChanged, this,
          &BookArchiveWindow::typedxDBTreeViewChange);
  connect(typedxDBTreeView, &QAbstractItemView::clicked, this, &BookArchiveWindow::typedxDBTreeViewClick);
  connect(&archive_.books(), &QAbstractItemModel::modelReset, this, &BookArchiveWindow::UpdateEditState);
  // The rest of a long list follows its first rows; a failure on the way closes the list.
  connect(&archive_.books(), &platform::BatchTable::readFailed, this, &BookArchiveWindow::readFailed,
          Qt::QueuedConnection);
  if (classes.rowCount() > 0) classes.setCurrentRow(0);
  typedxDBTreeView->expandAll();
  treeReady_ = true;
  // The second class: normally the first below the root.
  if (classes.rowCount() > 1) classes.setCurrentRow(1);
  UpdateEditState();
}

void BookArchiveWindow::typedxDBTreeViewChange() {
  if (!treeReady_) return;
  switch (archive_.chooseClass(archive_.classes().currentRow())) {
    case BookArchive::ClassChange::SaveFailed:
      Prompt::message(saveFailed, this);
      break;
    case BookArchive::ClassChange::ListFailed:
      listFailed_ = true;
      Prompt::message(conditionFailed, this);
      break;
    case BookArchive::ClassChange::Listed:
      listFailed_ = false;
      break;
    case BookArchive::ClassChange::Unchanged:
      break;
  }
  UpdateEditState();
}

void BookArchiveWindow::typedxDBTreeViewClick() {
  if (!archive_.books().isOpen() && !listFailed_) typedxDBTreeViewChange();
}

void BookArchiveWindow::readEveryRow() {
  const platform::WaitCursor busy;
  archive_.books().readRemainingRows();
}

void BookArchiveWindow::readFailed(const QString& message) {
  UpdateEditState();
  if (isVisible()) Prompt::message(message, this);
}

void BookArchiveWindow::UpdateEditState() {
  const bool hasRows = archive_.books().isOpen() && archive_.books().rowCount() > 0;
  editors_->setEnabled(hasRows);
}

// --- the toolbar -------------------------------------------------------------------------------

bool BookArchiveWindow::saveRows() {
  if (!archive_.save()) {
    Prompt::message(saveFailed, this);
    return false;
  }
  return true;
}

bool BookArchiveWindow::askToSaveFirst() {
  return shell::MayCloseWithPendingRows(this, archive_.hasPendingChanges(), [this] { return saveRows(); });
}

void BookArchiveWindow::SerchBtnClick() {
  if (editable() && !askToSaveFirst()) return;
  const std::optional<QString> condition = archivetools::TCXGSBJQForm::askCondition(
      *TSDADBGridEh, values_.database.dialect(), archive_.kind().conditionPrefix);
  if (!condition) return;
  listFailed_ = !archive_.applyCondition(*condition);
  if (listFailed_) Prompt::message(conditionFailed, this);
  UpdateEditState();
}

void BookArchiveWindow::AppendBtnClick() {
  switch (archive_.append()) {
    case BookArchive::Addition::NoClass:
      Prompt::message(QStringLiteral("没有指定分类，不能添加图书！"), this);
      return;
    case BookArchive::Addition::NotLeaf:
      Prompt::message(QStringLiteral("必须指定到末级分类，才能添加图书！"), this);
      return;
    case BookArchive::Addition::Added:
      break;
  }
  UpdateEditState();
  findChild<QLineEdit*>(QStringLiteral("CodeDBEdit"))->setFocus();
}

void BookArchiveWindow::DelBtnClick() {
  try {
    if (archive_.removeCurrent() == BookArchive::Removal::OnLoanOrReserved)
      Prompt::message(QStringLiteral("该图书有借出或预约，不可删除！"), this);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  UpdateEditState();
}

void BookArchiveWindow::ChangBtnClick() {
  readEveryRow();
  if (archive_.books().rowCount() > 0) archivetools::TDABatchModifForm::Execute(archive_.books(), this);
}

void BookArchiveWindow::FromExcelbtnClick() {
  if (!askToSaveFirst()) return;
  if (!archivetools::TFromExcelForm::run(this, values_.database, QStringLiteral("导入图书档案数据"),
                                         QStringLiteral("TSDA")))
    return;
  if (!archive_.relist()) Prompt::message(conditionFailed, this);
  typedxDBTreeView->expandAll();
  if (archive_.classes().rowCount() > 0) archive_.classes().setCurrentRow(0);
  UpdateEditState();
}

void BookArchiveWindow::ToExcelBtnClick() {
  // Every row of the class and condition, by class and book number; the filter row comes back.
  readEveryRow();
  const bool filtered = TSDADBGridEh->filterRowVisible();
  TSDADBGridEh->setFilterRowVisible(false);
  archive_.sortByClassAndCode();
  platform::ExportGridToXls(*TSDADBGridEh, this, QStringLiteral("TSDA"));
  TSDADBGridEh->setFilterRowVisible(filtered);
}

void BookArchiveWindow::LookUpBtnClick() {
  readEveryRow();
  if (archive_.books().rowCount() > 0)
    common::TLookupForm::Execute(this, &archive_.books(), common::LookupCursor::of(TSDADBGridEh->view()));
}

void BookArchiveWindow::CBSMCDBButtonEditPropertiesButtonClick() {
  if (archive_.books().currentRow() < 0) return;
  const std::optional<QVariantHash> fields = circulation::TChooseCBSForm::chooseFor(
      circulation::TChooseCBSForm::Taker::Book, values_.database, this);
  if (fields && !archive_.takePublisher(*fields)) Prompt::message(archive_.books().lastError(), this);
}

void BookArchiveWindow::runLabels(report::ReportAction action) {
  readEveryRow();
  report::ReportRun run;
  run.programFolder = platform::programFolder();
  run.fileName = QStringLiteral("TSTM.rmf");
  run.model = &archive_.books();
  run.variables = [this](const QString& name) {
    const std::optional<QString> value = values_.reportVariable(name);
    return value ? QVariant(*value) : QVariant();
  };
  run.action = action;
  run.parent = this;
  report::RunReportTemplate(run);
}

}  // namespace books
