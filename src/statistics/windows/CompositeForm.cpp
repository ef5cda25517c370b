/*
 * Shows the composite statistics window: a list of classes, plus a class tree for books, beside a
 * detail grid of per-item figures for the chosen class. refresh() reads the class counts for the
 * chosen location, fills the list and the tree, then starts the detail read. The chosen class is
 * kept as its index in classes_, and the list, the tree and chosenClassKey() all go by that index.
 * The detail is read in the background and arrives in growing batches through HandOver. A run that
 * does not complete leaves the grid empty.
 */
#include "statistics/windows/CompositeForm.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "platform/WaitCursor.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace statistics {

namespace {

// The longest wait, in milliseconds, before rows already read are handed to the grid.
constexpr qint64 kBatchMilliseconds = 1000;

// Figure i takes the i-th label pair. Its text is -1, which marks a figure column, just as figure
// -1 marks a text column.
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
  // Figure columns get a sum in their footer, and the Name column carries the footer caption.
  if (column.figure >= 0) shown.footer = platform::ColumnFooter::sum();
  if (column.text == CompositeTable::Name)
    shown.footer = platform::ColumnFooter::fixedText(QStringLiteral("合        计"));
  // Year and issue are texts whose order means nothing across titles.
  shown.titleButton = column.text != CompositeTable::Year && column.text != CompositeTable::Issue;
  return shown;
}

// A period, the location chooser, and the chooser's text before the printed period.
StatisticsWindowLook compositeLook(const QString& caption, const QString& templateFile) {
  StatisticsWindowLook look;
  look.caption = caption;
  look.templateFile = templateFile;
  look.hasLocationChooser = true;
  look.periodTextNamesLocation = true;
  return look;
}

// The class list: the class's place in the class query rides along unseen.
RowSet classRowSet(const QList<ClassCount>& classes) {
  using platform::FieldKind;
  // classRow keeps a row's position in classes_, so the class can still be found after the list
  // has been sorted.
  RowSet rows({{QStringLiteral("Code"), FieldKind::Text},
               {QStringLiteral("Name"), FieldKind::Text},
               {QStringLiteral("tszl"), FieldKind::Integer},
               {QStringLiteral("kcsl"), FieldKind::Integer},
               {QStringLiteral("classRow"), FieldKind::Integer}});
  for (int row = 0; row < classes.size(); ++row)
    rows.append({classes[row].code, classes[row].name, classes[row].titles, classes[row].copies, row});
  return rows;
}

// The final return covers values outside the enumeration.
QIcon nodePicture(CompositeForm::NodePicture picture, const QStyle* style) {
  switch (picture) {
    case CompositeForm::NodePicture::Collapsed:
      return style->standardIcon(QStyle::SP_DirClosedIcon);
    case CompositeForm::NodePicture::Expanded:
      return style->standardIcon(QStyle::SP_DirOpenIcon);
    case CompositeForm::NodePicture::Selected:
      return style->standardIcon(QStyle::SP_ArrowRight);
  }
  return {};
}

}  // namespace

// Three frozen columns keep code, barcode and name in view. Books get both the sortable class list
// and the class tree; periodicals get neither. That is also why periodicals freeze five columns,
// which include year and issue.
const CompositeFormKind& bookCompositeForm() {
  static const CompositeFormKind kind{
      compositeLook(QStringLiteral("图书综合统计表"), QStringLiteral("TSZHTJB.rls")),
      bookComposite(),
      bookClassCounts,
      detailColumns({textColumn("Code", "图书编号", CompositeTable::Code),
                     textColumn("BarCode", "图书条码", CompositeTable::BarCode),
                     textColumn("Name", "图书名称", CompositeTable::Name),
                     textColumn("ISBN", "ISBN", CompositeTable::StandardNumber),
                     textColumn("typeName", "分类", CompositeTable::TypeName)},
                    QStringLiteral("期初馆藏数量")),
      3,
      QStringLiteral("TSZHTJDBGridEh"),
      {QStringLiteral("分类编号"), QStringLiteral("分类名称"), QStringLiteral("藏书种类"),
       QStringLiteral("藏书数量")},
      true,
      true};
  return kind;
}

const CompositeFormKind& periodicalCompositeForm() {
  static const CompositeFormKind kind{
      compositeLook(QStringLiteral("期刊综合统计表"), QStringLiteral("QKZHTJB.rls")),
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
      QStringLiteral("QKZHTJDBGridEh"),
      {QStringLiteral("分类编号"), QStringLiteral("分类名称"), QStringLiteral("馆藏种类"),
       QStringLiteral("馆藏数量")},
      false,
      false};
  return kind;
}

CompositeForm::CompositeForm(const shell::ProgramValues& values, const CompositeFormKind& kind,
                             QWidget* parent)
    : StatisticsWindow(values, kind.look, parent), kind_(kind) {
  QHash<QString, QString> labels;
  // Labels cover every column, including the standard number and class, which have no grid column.
  for (const CompositeColumn& column : kind_.columns) labels.insert(column.field, column.label);
  detail_.setLabels(labels);
  // The columns stand before the first run.
  detail_.show(CompositeTable(kind_.columns).takeRows());
  buildBody();
  // The first read runs from here, as part of construction.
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
  // StandardNumber and TypeName stay in the rows but get no column in the grid.
  StatisticsListLook detailLook{kind_.detailGridName, {}, kind_.frozenColumns, true};
  for (const CompositeColumn& column : kind_.columns)
    if (column.text != CompositeTable::StandardNumber && column.text != CompositeTable::TypeName)
      detailLook.columns.append(gridColumn(column));
  detailGrid_ = newList(detailLook, &detail_, this);

  StatisticsListLook classLook{QStringLiteral("FLDBGridEh"), {}, 0, kind_.classListSorts};
  const QStringList fields{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("tszl"),
                           QStringLiteral("kcsl")};
  // Narrow enough for the list to show all four beside the detail on a small screen.
  const QList<int> widths{50, 80, 60, 60};
  for (int column = 0; column < fields.size(); ++column) {
    platform::GridColumn shown;
    shown.field = fields[column];
    // value() gives an empty title when the kind names fewer titles than there are fields.
    shown.title = kind_.classTitles.value(column);
    shown.width = widths[column];
    classLook.columns.append(shown);
  }
  classList_ = newList(classLook, &classRows_, this);
  connect(&classRows_, &platform::DataSetModel::currentRowChanged, this, [this](int row) {
    // fillingClasses_ ignores the current-row moves that show() makes while refilling, and a row
    // of -1 means nothing is chosen.
    if (!fillingClasses_ && row >= 0) chooseClass(classRows_.value(row, QStringLiteral("classRow")).toInt());
  });

  auto* splitter = new QSplitter(this);
  if (kind_.classTree) {
    buildClassTree();
    auto* tabs = new QTabWidget(splitter);
    tabs->addTab(classList_, QStringLiteral("分类统计表"));
    tabs->addTab(detailGrid_, QStringLiteral("分类明细表"));
    // Both lists share one tab widget, and the detail tab is shown first.
    tabs->setCurrentWidget(detailGrid_);
    splitter->addWidget(classTree_);
    splitter->addWidget(tabs);
  } else {
    splitter->addWidget(classList_);
    splitter->addWidget(detailGrid_);
  }
  // The second widget, the detail or the tabs, takes any extra width.
  splitter->setStretchFactor(1, 1);
  body()->addWidget(splitter);
}

void CompositeForm::buildClassTree() {
  classTree_ = new QTreeWidget(this);
  classTree_->setObjectName(QStringLiteral("typedxDBTreeView"));
  classTree_->setHeaderHidden(true);
  classTree_->setSelectionMode(QAbstractItemView::SingleSelection);
  classTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(classTree_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
            // The previous node is redrawn so that it loses its selected picture.
            if (previous) showNodePicture(previous);
            if (!current) return;
            showNodePicture(current);
            chooseClass(current->data(0, Qt::UserRole).toInt());
          });
  connect(classTree_, &QTreeWidget::itemExpanded, this, &CompositeForm::showNodePicture);
  connect(classTree_, &QTreeWidget::itemCollapsed, this, &CompositeForm::showNodePicture);
}

void CompositeForm::showNodePicture(QTreeWidgetItem* item) {
  // Selected wins over expanded, and a node without children always shows as collapsed.
  const NodePicture picture = item == classTree_->currentItem()              ? NodePicture::Selected
                              : item->childCount() > 0 && item->isExpanded() ? NodePicture::Expanded
                                                                             : NodePicture::Collapsed;
  item->setData(0, NodePictureRole, int(picture));
  item->setIcon(0, nodePicture(picture, classTree_->style()));
}

void CompositeForm::refresh() {
  try {
    platform::WaitCursor busy;
    // If reading fails, classes_ is left empty and the message is shown. The views are still
    // emptied and the detail runs, with an empty class key.
    classes_ = kind_.classCounts(database(), location());
  } catch (const db::DbError& error) {
    classes_.clear();
    platform::Prompt::message(error.text(), this);
  }
  fillClassViews();
  runDetail();
}

void CompositeForm::fillClassViews() {
  // show() moves the current row to the first row. The flag keeps that move from calling
  // chooseClass before classes_ and the tree agree.
  fillingClasses_ = true;
  classRows_.show(classRowSet(classes_));
  fillingClasses_ = false;
  // The first row of the list, in the order it is sorted by.
  const int first = classRows_.currentRow();
  // This is set directly without running the detail, because refresh() runs it right afterwards.
  chosenClass_ = first >= 0 ? classRows_.value(first, QStringLiteral("classRow")).toInt() : 0;
  if (classTree_) fillClassTree();
}

void CompositeForm::fillClassTree() {
  // Clearing the tree and setting its current item would otherwise emit currentItemChanged and
  // call chooseClass while the tree is half built.
  const QSignalBlocker blockTree(classTree_);
  classTree_->clear();
  QHash<QString, QTreeWidgetItem*> byLevelCode;
  for (int row = 0; row < classes_.size(); ++row) {
    const ClassCount& count = classes_[row];
    // A parent must come earlier in classes_ than its children. If the lookup misses, it returns
    // null and the node goes to the top level. With a duplicate levelCode, later children attach
    // to the last node that had that code.
    QTreeWidgetItem* parent = byLevelCode.value(count.parentLevelCode);
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(classTree_);
    item->setText(0, classNodeText(count));
    item->setData(0, Qt::UserRole, row);
    byLevelCode.insert(count.levelCode, item);
  }
  classTree_->expandAll();
  showChosenClass();
  // The current item was set under the blocker, so every picture is drawn here, the selected one
  // included.
  for (QTreeWidgetItemIterator item(classTree_); *item; ++item) showNodePicture(*item);
}

void CompositeForm::chooseClass(int classRow) {
  // This return stops the echo: setting the list's current row emits currentRowChanged, which
  // calls back with the same row.
  if (classRow == chosenClass_) return;
  chosenClass_ = classRow;
  showChosenClass();
  runDetail();
}

// The tree and the class list stand on the same class.
void CompositeForm::showChosenClass() {
  for (int row = 0; row < classRows_.rowCount(); ++row)
    if (classRows_.value(row, QStringLiteral("classRow")).toInt() == chosenClass_) {
      classRows_.setCurrentRow(row);
      break;
    }
  if (!classTree_) return;
  for (QTreeWidgetItemIterator item(classTree_); *item; ++item)
    if ((*item)->data(0, Qt::UserRole).toInt() == chosenClass_) {
      // Re-setting the same item would only redraw it.
      if (*item != classTree_->currentItem()) classTree_->setCurrentItem(*item);
      return;
    }
}

QString CompositeForm::chosenClassKey() const {
  // An index outside classes_, such as 0 when no class was read, gives an empty key.
  return chosenClass_ < classes_.size() ? classes_[chosenClass_].classKey : QString();
}

void CompositeForm::runDetail() {
  const std::optional<StatisticsPeriod> period = readPeriod(StatisticsPeriod::Purpose::Query);
  // Without a valid period nothing runs, and the rows already shown stay in place.
  if (!period) return;
  // The rows of another class or period go at once; the new ones show as they are read.
  detail_.show(CompositeTable(kind_.columns).takeRows());
  // The period, location and class key are copied now, so later changes in the window leave this
  // run alone. kind_ is taken by reference to its static set.
  startReading(
      [&kind = kind_, period = *period, place = location(), classKey = chosenClassKey(), this](
          const db::Database& connection, const db::BackgroundWork::Progress& progress,
          const HandOver& handOver) {
        CompositeTable table(kind.columns);
        const auto handOverRows = [this, &table, &handOver] {
          // The closure owns the batch through a shared pointer and moves the rows into append
          // when it runs.
          handOver([this, rows = std::make_shared<RowSet>(table.takeRowsSoFar())] {
            detail_.append(std::move(*rows));
          });
        };
        int shown = 0;
        QElapsedTimer sinceShown;
        sinceShown.start();
        const bool complete = CompositeStatement(connection, kind.statement)
                                  .run(period, place, classKey, table, [&](int rowsRead) {
                                    // Each batch as large as the rows shown, or a moment's: the
                                    // list and its footers are worked over a few times only.
                                    if (rowsRead > 0 && (table.rowCount() >= shown ||
                                                         sinceShown.hasExpired(kBatchMilliseconds))) {
                                      shown += table.rowCount();
                                      handOverRows();
                                      sinceShown.start();
                                    }
                                    // The result of progress is passed back, so stopping the work
                                    // also stops the statement.
                                    return progress(rowsRead);
                                  });
        // The remainder is handed over only on completion; after a stop, the outcome below clears
        // whatever was already appended.
        if (complete) handOverRows();
        return complete;
      },
      [this, period = *period](db::BackgroundWork::Outcome outcome) {
        if (outcome == db::BackgroundWork::Outcome::Complete)
          rememberRun(period);
        else
          // Never part of the rows shown as the whole.
          detail_.clear();
      });
}

}  // namespace statistics
