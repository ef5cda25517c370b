#include "statistics/windows/CompositeForm.h"

#include <QHash>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/WaitCursor.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/composite/BackgroundRead.h"
#include "statistics/windows/ReadingProgress.h"

namespace statistics {

namespace {

QList<CompositeColumn> detailColumns(const QList<CompositeColumn>& leading,
                                     const QString& openingStockTitle) {
  QList<CompositeColumn> columns = leading;
  const QList<std::pair<QString, QString>> figures{
      {QStringLiteral("qckcsl"), openingStockTitle},
      {QStringLiteral("qcjysl"), QStringLiteral("期初借出数量")},
      {QStringLiteral("rksl"), QStringLiteral("本期新增")},
      {QStringLiteral("dssl"), QStringLiteral("本期丢失")},
      {QStringLiteral("zxsl"), QStringLiteral("本期注销")},
      {QStringLiteral("jcsl"), QStringLiteral("本期借出")},
      {QStringLiteral("ghsl"), QStringLiteral("本期归还")},
      {QStringLiteral("qmkcsl"), QStringLiteral("期末馆藏数量")},
      {QStringLiteral("qmjysl"), QStringLiteral("期末借出数量")}};
  for (int figure = 0; figure < CompositeTable::FigureCount; ++figure)
    columns.append({figures[figure].first, figures[figure].second, -1, figure});
  return columns;
}

CompositeColumn textColumn(const char* field, const char* label, CompositeTable::Text text) {
  return {QString::fromUtf8(field), QString::fromUtf8(label), text, -1};
}

// A grid column with the footer and title button the statement's grids have.
platform::GridColumn gridColumn(const CompositeColumn& column) {
  platform::GridColumn shown;
  shown.field = column.field;
  shown.title = column.label;
  if (column.figure >= 0) shown.footer = platform::ColumnFooter::sum();
  if (column.text == CompositeTable::Name)
    shown.footer = platform::ColumnFooter::fixedText(QStringLiteral("合        计"));
  // Year and issue are texts whose order means nothing across titles.
  shown.titleButton = column.text != CompositeTable::Year && column.text != CompositeTable::Issue;
  return shown;
}

}  // namespace

const CompositeFormKind& bookCompositeForm() {
  static const CompositeFormKind kind{
      {QStringLiteral("图书综合统计表"), QStringLiteral("TSZHTJB.rls"), true},
      bookComposite(),
      bookClassCounts,
      detailColumns({textColumn("Code", "图书编号", CompositeTable::Code),
                     textColumn("BarCode", "图书条码", CompositeTable::BarCode),
                     textColumn("Name", "图书名称", CompositeTable::Name),
                     textColumn("ISBN", "ISBN", CompositeTable::StandardNumber),
                     textColumn("typeName", "分类", CompositeTable::TypeName)},
                    QStringLiteral("期初馆藏数量")),
      3,
      {QStringLiteral("分类编号"), QStringLiteral("分类名称"), QStringLiteral("藏书种类"),
       QStringLiteral("藏书数量")},
      true};
  return kind;
}

const CompositeFormKind& periodicalCompositeForm() {
  static const CompositeFormKind kind{
      {QStringLiteral("期刊综合统计表"), QStringLiteral("QKZHTJB.rls"), true},
      periodicalComposite(),
      periodicalClassCounts,
      detailColumns({textColumn("Code", "期刊编号", CompositeTable::Code),
                     textColumn("BarCode", "期刊条码", CompositeTable::BarCode),
                     textColumn("Name", "期刊名称", CompositeTable::Name),
                     textColumn("QKND", "年度", CompositeTable::Year),
                     textColumn("QKQH", "期号", CompositeTable::Issue),
                     textColumn("ISSN", "ISSN", CompositeTable::StandardNumber),
                     textColumn("typeName", "分类", CompositeTable::TypeName)},
                    QStringLiteral("期初馆藏总量")),
      5,
      {QStringLiteral("分类编号"), QStringLiteral("分类名称"), QStringLiteral("馆藏种类"),
       QStringLiteral("馆藏数量")},
      false};
  return kind;
}

CompositeForm::CompositeForm(const shell::ProgramValues& values, const CompositeFormKind& kind,
                             QWidget* parent)
    : StatisticsWindow(values, kind.look, parent), kind_(kind), detail_(kind.columns) {
  buildBody();
  refresh();
}

void CompositeForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(QStringLiteral("M_TSZHQKTJ"), [](const shell::ProgramValues& values) {
    return new CompositeForm(values, bookCompositeForm());
  });
  mainForm.windows().registerChild(QStringLiteral("M_QKZHTJ"), [](const shell::ProgramValues& values) {
    return new CompositeForm(values, periodicalCompositeForm());
  });
}

void CompositeForm::buildBody() {
  detailGrid_ = new platform::DataGrid(this);
  detailGrid_->setObjectName(kind_.classTree ? QStringLiteral("TSZHTJDBGridEh")
                                             : QStringLiteral("QKZHTJDBGridEh"));
  detailGrid_->setModel(&detail_);
  QList<platform::GridColumn> columns;
  for (const CompositeColumn& column : kind_.columns)
    if (column.text != CompositeTable::StandardNumber && column.text != CompositeTable::TypeName)
      columns.append(gridColumn(column));
  detailGrid_->setColumns(columns);
  detailGrid_->setFrozenColumnCount(kind_.frozenColumns);
  detailGrid_->setTitleSort(platform::DataGrid::TitleSort::SingleColumn);

  classList_ = newClassList();
  classList_->setObjectName(QStringLiteral("FLDBGridEh"));
  classList_->setHeaderLabels(kind_.classTitles);
  classList_->setRootIsDecorated(false);

  auto* splitter = new QSplitter(this);
  if (kind_.classTree) {
    classTree_ = newClassList();
    classTree_->setObjectName(QStringLiteral("typedxDBTreeView"));
    classTree_->setHeaderHidden(true);
    auto* tabs = new QTabWidget(splitter);
    tabs->addTab(classList_, QStringLiteral("分类统计表"));
    tabs->addTab(detailGrid_, QStringLiteral("分类明细表"));
    tabs->setCurrentWidget(detailGrid_);
    splitter->addWidget(classTree_);
    splitter->addWidget(tabs);
  } else {
    splitter->addWidget(classList_);
    splitter->addWidget(detailGrid_);
  }
  splitter->setStretchFactor(1, 1);
  body()->addWidget(splitter);
}

QTreeWidget* CompositeForm::newClassList() {
  auto* list = new QTreeWidget(this);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { chooseClass(item); });
  return list;
}

void CompositeForm::refresh() {
  try {
    platform::WaitCursor busy;
    classes_ = kind_.classCounts(database(), location());
  } catch (const db::DbError& error) {
    classes_.clear();
    platform::Prompt::message(error.text(), this);
  }
  fillClassViews();
  runDetail();
}

void CompositeForm::fillClassViews() {
  chosenClass_ = 0;
  const QSignalBlocker blockList(classList_);
  classList_->clear();
  for (int row = 0; row < classes_.size(); ++row) {
    const ClassCount& count = classes_[row];
    auto* item = new QTreeWidgetItem(
        classList_, {count.code, count.name, QString::number(count.titles), QString::number(count.copies)});
    item->setData(0, Qt::UserRole, row);
  }
  if (classList_->topLevelItemCount() > 0) classList_->setCurrentItem(classList_->topLevelItem(0));
  if (!classTree_) return;
  const QSignalBlocker blockTree(classTree_);
  classTree_->clear();
  QHash<QString, QTreeWidgetItem*> byLevelCode;
  for (int row = 0; row < classes_.size(); ++row) {
    const ClassCount& count = classes_[row];
    QTreeWidgetItem* parent = byLevelCode.value(count.parentLevelCode);
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(classTree_);
    item->setText(0, classNodeText(count));
    item->setData(0, Qt::UserRole, row);
    byLevelCode.insert(count.levelCode, item);
  }
  classTree_->expandAll();
  if (classTree_->topLevelItemCount() > 0) classTree_->setCurrentItem(classTree_->topLevelItem(0));
}

void CompositeForm::chooseClass(QTreeWidgetItem* item) {
  if (!item) return;
  chosenClass_ = item->data(0, Qt::UserRole).toInt();
  showChosenClass();
  runDetail();
}

// The tree and the class list stand on the same class.
void CompositeForm::showChosenClass() {
  const QSignalBlocker blockList(classList_);
  classList_->setCurrentItem(classList_->topLevelItem(chosenClass_));
  if (!classTree_) return;
  const QSignalBlocker blockTree(classTree_);
  QTreeWidgetItemIterator item(classTree_);
  for (; *item; ++item)
    if ((*item)->data(0, Qt::UserRole).toInt() == chosenClass_) return classTree_->setCurrentItem(*item);
}

QString CompositeForm::chosenClassKey() const {
  return chosenClass_ < classes_.size() ? classes_[chosenClass_].classKey : QString();
}

void CompositeForm::runDetail() {
  const std::optional<StatisticsPeriod> period = readPeriod(StatisticsPeriod::Purpose::Query);
  if (!period) return;
  CompositeTable table;
  BackgroundRead read(database(), [&table, &kind = kind_.statement, period = *period, place = location(),
                                   classKey = chosenClassKey()](const db::Database& connection,
                                                                const BackgroundRead::Progress& progress) {
    return CompositeStatement(connection, kind).run(period, place, classKey, table, progress);
  });
  ReadingProgress(this).waitFor(read);
  if (read.outcome() == BackgroundRead::Outcome::Complete) {
    detail_.show(std::move(table));
    rememberRun(*period);
    return;
  }
  // Never part of the rows shown as the whole.
  detail_.clear();
  if (read.outcome() == BackgroundRead::Outcome::Failed) platform::Prompt::message(read.failure(), this);
}

}  // namespace statistics
