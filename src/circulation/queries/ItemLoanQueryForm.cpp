/*
 * Builds the item loan query window around an ItemLoanQuery: a class selector beside the item
 * grid, and the five tab grids below them. The selector is a tree when the kind's classesAsTree is
 * set, and a grid otherwise. The first show opens the query and fills the tree. After that, class
 * and item moves call back into the query through reading(), which sets reading_ so that the
 * selection changes it makes itself are not handled again. The Lookup and advanced-query commands
 * work on the item list, and registerWith adds the book and periodical windows to the main form's
 * registry.
 */
#include "circulation/queries/ItemLoanQueryForm.h"

#include <QAction>
#include <QHash>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "archivetools/query/TCXGSBJQForm.h"
#include "common/lookup/TLookupForm.h"
#include "platform/WaitCursor.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace circulation {

ItemLoanQueryForm::ItemLoanQueryForm(const shell::ProgramValues& values, const LoanQueryKind& kind,
                                     QWidget* parent)
    : QueryWindow(kind.itemQueryObjectName, kind.itemQueryCaption, parent),
      values_(values),
      query_(values.database, kind) {
  LookupBtn = addCommand("LookupBtn", QStringLiteral("查找"));
  serchBtn = addCommand("serchBtn", QStringLiteral("高级查询"));
  connect(LookupBtn, &QAction::triggered, this, &ItemLoanQueryForm::LookupBtnClick);
  connect(serchBtn, &QAction::triggered, this, &ItemLoanQueryForm::serchBtnClick);

  TSDADBGridEh = gridOver(query_.items(), "TSDADBGridEh", 1);
  // Each move of the item grid's current row opens the tabs again for the new item.
  connect(TSDADBGridEh, &platform::DataGrid::currentRowChanged, this, &ItemLoanQueryForm::itemMoved);
  auto* top = new QSplitter(Qt::Horizontal);
  top->addWidget(buildClassSelector());
  top->addWidget(TSDADBGridEh);
  // The class selector gets one share of the extra width and the items four.
  top->setStretchFactor(0, 1);
  top->setStretchFactor(1, 4);
  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(top);
  splitter->addWidget(buildTabs());
  setBody(splitter);
}

QWidget* ItemLoanQueryForm::buildClassSelector() {
  if (!query_.kind().classesAsTree) {
    // Periodical classes are a flat grid, so its current row is passed as the class row.
    BookTypeDBGridEh = gridOver(query_.classes(), "BookTypeDBGridEh");
    connect(BookTypeDBGridEh, &platform::DataGrid::currentRowChanged, this, &ItemLoanQueryForm::classChosen);
    return BookTypeDBGridEh;
  }
  typedxDBTreeView = new QTreeWidget;
  typedxDBTreeView->setObjectName(QStringLiteral("typedxDBTreeView"));
  typedxDBTreeView->setHeaderHidden(true);
  // Each node holds its class row under Qt::UserRole. A null current node, such as while the tree
  // is cleared, is ignored.
  connect(typedxDBTreeView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
    if (node) classChosen(node->data(0, Qt::UserRole).toInt());
  });
  return typedxDBTreeView;
}

QWidget* ItemLoanQueryForm::buildTabs() {
  PageControl = new QTabWidget;
  PageControl->setObjectName(QStringLiteral("PageControl"));
  for (int tab = 0; tab < ItemLoanQuery::TabCount; ++tab) {
    // The grids are made in Tab order, so tabGrid(index) and itemTabCaptions.at(index) match
    // query_.tab(index).
    platform::DataGrid* grid = gridOver(query_.tab(tab), "TabGrid");
    // Every grid is made under the same name, so each is renamed TabGrid0 to TabGrid4.
    grid->setObjectName(QStringLiteral("TabGrid%1").arg(tab));
    tabGrids_.append(grid);
    PageControl->addTab(grid, query_.kind().itemTabCaptions.at(tab));
  }
  return PageControl;
}

// Each class under the class whose level code is its parent code; one without such a parent
// stands at the top.
void ItemLoanQueryForm::fillTree() {
  // Only the book kind has a tree.
  if (!typedxDBTreeView) return;
  typedxDBTreeView->clear();
  // clear() deletes the old nodes, so the pointers to them are dropped with them.
  nodes_.clear();
  const QueryList& classes = query_.classes();
  QHash<QString, QTreeWidgetItem*> byLvCode;
  for (int row = 0; row < classes.rowCount(); ++row) {
    auto* node = new QTreeWidgetItem(
        {QStringLiteral("[%1]%2").arg(classes.value(row, QStringLiteral("Code")).toString(),
                                      classes.value(row, QStringLiteral("Name")).toString())});
    node->setData(0, Qt::UserRole, row);
    nodes_.append(node);
    // Keyed by the trimmed level code; when two classes share a code, the later row is the one
    // taken as parent.
    byLvCode.insert(classes.value(row, QStringLiteral("LvCode")).toString().trimmed(), node);
  }
  for (int row = 0; row < classes.rowCount(); ++row) {
    const QString parentCode = classes.value(row, QStringLiteral("ParentLvCode")).toString().trimmed();
    QTreeWidgetItem* parent = parentCode.isEmpty() ? nullptr : byLvCode.value(parentCode);
    // A class whose parent code is its own level code would become its own child, so it goes to
    // the top instead.
    if (parent && parent != nodes_.at(row))
      parent->addChild(nodes_.at(row));
    else
      typedxDBTreeView->addTopLevelItem(nodes_.at(row));
  }
  typedxDBTreeView->expandAll();
}

void ItemLoanQueryForm::showEvent(QShowEvent* event) {
  QueryWindow::showEvent(event);
  // The lists are read once, on the first show; later shows read nothing.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void ItemLoanQueryForm::FormShow() {
  reading([this] {
    const platform::WaitCursor busy;
    query_.open();
  });
  fillTree();
  // The empty reading only sets the freshly filled tree's current node to the class the query
  // stands on, with reading_ keeping that from calling selectClass.
  reading([] {});
}

void ItemLoanQueryForm::reading(const std::function<void()>& action) {
  reading_ = true;
  run(action);
  // After the action, the tree's current node follows the class list's current row; reading_ is
  // still true, so that move does not reach classChosen.
  const int classRow = query_.classes().model()->currentRow();
  if (typedxDBTreeView && classRow >= 0 && classRow < nodes_.size())
    typedxDBTreeView->setCurrentItem(nodes_.at(classRow));
  reading_ = false;
}

void ItemLoanQueryForm::classChosen(int classRow) {
  // Moves made by reading() itself are ignored here.
  if (reading_) return;
  reading([this, classRow] { query_.selectClass(classRow); });
}

void ItemLoanQueryForm::itemMoved() {
  // Likewise, item moves made during a reading do not open the tabs a second time.
  if (reading_) return;
  reading([this] { query_.followCurrentItem(); });
}

void ItemLoanQueryForm::LookupBtnClick() {
  // All the item rows are read first, so the lookup searches the whole list and not only the rows
  // read so far.
  query_.items().model()->readRemainingRows();
  common::TLookupForm::Execute(this, query_.items().model(), common::LookupCursor::of(TSDADBGridEh->view()));
}

void ItemLoanQueryForm::serchBtnClick() {
  const std::optional<QString> condition = archivetools::TCXGSBJQForm::askCondition(
      *TSDADBGridEh, values_.database.dialect(), query_.conditionPrefix());
  // A cancelled dialog or an empty condition leaves the list as it is.
  if (!condition || condition->isEmpty()) return;
  // accepted starts true, so when the reading ends without applyCondition returning, no condition
  // error is shown.
  bool accepted = true;
  bool stopped = false;
  // The wait from waitIn can set `stopped`, and a refusal after a stop shows no message.
  const archivetools::ConditionWait wait = archivetools::TCXGSBJQForm::waitIn(this, stopped);
  reading([this, &condition, &accepted, &wait] { accepted = query_.applyCondition(*condition, wait); });
  if (!accepted && !stopped) platform::Prompt::message(QStringLiteral("查询条件错误！"), this);
}

void ItemLoanQueryForm::registerWith(shell::TBookMainForm& mainForm) {
  // Each menu entry makes a new window: the book kind here, the periodical kind below.
  mainForm.windows().registerChild(QStringLiteral("M_TSJYQKCX"), [](const shell::ProgramValues& values) {
    return new ItemLoanQueryForm(values, bookQueries());
  });
  mainForm.windows().registerChild(QStringLiteral("M_QKJYQKCX"), [](const shell::ProgramValues& values) {
    return new ItemLoanQueryForm(values, periodicalQueries());
  });
}

}  // namespace circulation
