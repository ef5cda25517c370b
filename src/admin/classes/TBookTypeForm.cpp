/*
 * Builds the class maintenance window: a tree view and an editable grid over one
 * BookClassRegister's table, with buttons to add, delete, save, import and export. The register is
 * opened on first show, not in the constructor. Edits stay pending in the register until save
 * writes them. The import first offers to save, then reads everything again. The handlers show
 * caught database and class-tree errors to the operator as messages.
 */
#include "admin/classes/TBookTypeForm.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "admin/classes/ClassTreeView.h"
#include "archivetools/import/TFromExcelForm.h"
#include "common/ClassTreeError.h"
#include "platform/Clock.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/sheet/ExportGridToXls.h"
#include "platform/widgets/TextLengthDelegate.h"
#include "shell/ProgramValues.h"
#include "shell/SaveFailure.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace admin {

using platform::DataGrid;
using platform::GridColumn;
using platform::Prompt;

namespace {

// Code and Name of BookTypeDetail.
constexpr int kCodeLength = 20;
// Used below as the length limits of the grid's Code and Name editors.
constexpr int kNameLength = 80;

// The level codes are shown while the export writes, so that the file holds the columns in
// the order the class import reads them; hidden again afterwards, whatever happened.
class LevelCodesShown {
 public:
  // Repaints are stopped first, so the level code columns never appear on screen while the export
  // runs.
  explicit LevelCodesShown(DataGrid& grid) : grid_(grid) {
    grid_.setUpdatesEnabled(false);
    for (const QString& field : fields()) grid_.setColumnVisible(grid_.positionOf(field), true);
  }
  // Runs on an early return or an exception too, so the grid never stays with the level codes
  // shown.
  ~LevelCodesShown() {
    for (const QString& field : fields()) grid_.setColumnVisible(grid_.positionOf(field), false);
    grid_.setUpdatesEnabled(true);
  }
  LevelCodesShown(const LevelCodesShown&) = delete;
  LevelCodesShown& operator=(const LevelCodesShown&) = delete;

 private:
  static QStringList fields() { return {QStringLiteral("LvCode"), QStringLiteral("ParentLvCode")}; }
  DataGrid& grid_;
};

}  // namespace

TBookTypeForm::TBookTypeForm(const db::Database& database, QWidget* parent)
    : ChildWindow(parent), classes_(database) {
  setObjectName(QStringLiteral("BookTypeForm"));
  setWindowTitle(QStringLiteral("图书分类维护"));
  // The default chooser is the platform save dialog, and tests replace it through
  // setSavePathChooser.
  chooseSavePath_ = [this](const QString& proposed) {
    return QFileDialog::getSaveFileName(this, QString(), proposed, QStringLiteral("Excel 文件 (*.xlsx)"));
  };

  auto* title = new QLabel(QStringLiteral("图书分类维护"), this);
  QFont big = title->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 4);
  title->setFont(big);
  AppendBrerBtn = button(QStringLiteral("AppendBrerBtn"), QStringLiteral("添加同级分类"),
                         QKeySequence(QStringLiteral("Ctrl+A")));
  AppendSubBtn = button(QStringLiteral("AppendSubBtn"), QStringLiteral("添加下级分类"),
                        QKeySequence(QStringLiteral("Ctrl+Alt+A")));
  DelBtn = button(QStringLiteral("DelBtn"), QStringLiteral("删除"), QKeySequence(QStringLiteral("Ctrl+D")));
  SaveBtn = button(QStringLiteral("SaveBtn"), QStringLiteral("保存"), QKeySequence(QStringLiteral("Ctrl+S")));
  FromExcelBtn = button(QStringLiteral("FromExcelBtn"), QStringLiteral("导入"));
  ToExcelBtn = button(QStringLiteral("ToExcelBtn"), QStringLiteral("导出"));
  CloseBtn =
      button(QStringLiteral("CloseBtn"), QStringLiteral("返回"), QKeySequence(QStringLiteral("Ctrl+Q")));
  auto* toolbar = new QHBoxLayout;
  toolbar->addWidget(title);
  toolbar->addStretch();
  for (QPushButton* b : {AppendBrerBtn, AppendSubBtn, DelBtn, SaveBtn, FromExcelBtn, ToExcelBtn, CloseBtn})
    toolbar->addWidget(b);

  DeptdxDBTreeView = new ClassTreeView(this);
  DeptdxDBTreeView->setObjectName(QStringLiteral("DeptdxDBTreeView"));
  DBGridEh = new DataGrid(this);
  DBGridEh->setObjectName(QStringLiteral("DBGridEh"));
  auto* splitter = new QSplitter(this);
  splitter->addWidget(DeptdxDBTreeView);
  splitter->addWidget(DBGridEh);
  // Equal stretch factors share extra width evenly between the tree and the grid.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolbar);
  layout->addWidget(splitter);

  connect(AppendBrerBtn, &QPushButton::clicked, this, &TBookTypeForm::AppendBrerBtnClick);
  connect(AppendSubBtn, &QPushButton::clicked, this, &TBookTypeForm::AppendSubBtnClick);
  connect(DelBtn, &QPushButton::clicked, this, &TBookTypeForm::DelBtnClick);
  connect(SaveBtn, &QPushButton::clicked, this, &TBookTypeForm::saveRows);
  connect(FromExcelBtn, &QPushButton::clicked, this, &TBookTypeForm::FromExcelBtnClick);
  connect(ToExcelBtn, &QPushButton::clicked, this, &TBookTypeForm::ToExcelBtnClick);
  connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
  // The table is not read yet: FormShow opens it on the first show, and the tree and grid fill
  // from its signals.
  buildGrid();
  DeptdxDBTreeView->showClasses(classes_.tree(), classes_.classes());
}

void TBookTypeForm::registerWith(shell::TBookMainForm& mainForm) {
  // Each call of the factory makes a window on the database of the given program values.
  mainForm.windows().registerChild(QStringLiteral("M_TSLBWH"), [](const shell::ProgramValues& values) {
    return new TBookTypeForm(values.database);
  });
}

QPushButton* TBookTypeForm::button(const QString& name, const QString& caption, const QKeySequence& key) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(name);
  // An empty key leaves the button without a shortcut, as for import and export.
  if (!key.isEmpty()) b->setShortcut(key);
  return b;
}

void TBookTypeForm::buildGrid() {
  DBGridEh->setModel(&classes_.classes());
  // The level codes are loaded but hidden; LevelCodesShown shows them only while the export
  // writes.
  DBGridEh->setColumns(
      {GridColumn{.field = QStringLiteral("LvCode"), .title = QStringLiteral("层次编号"), .visible = false},
       GridColumn{
           .field = QStringLiteral("ParentLvCode"), .title = QStringLiteral("父层次编号"), .visible = false},
       GridColumn{.field = QStringLiteral("Code"), .title = QStringLiteral("编号")},
       GridColumn{.field = QStringLiteral("Name"), .title = QStringLiteral("名称")}});
  DBGridEh->setReadOnly(false);
  const auto limit = [this](const QString& field, int length) {
    // positionOf gives the grid column, and modelColumnOf maps it to the model column that the
    // view's delegates are keyed by. A field the grid lacks is skipped.
    const int column = DBGridEh->modelColumnOf(DBGridEh->positionOf(field));
    if (column >= 0)
      DBGridEh->view()->setItemDelegateForColumn(column, new platform::TextLengthDelegate(length, DBGridEh));
  };
  limit(QStringLiteral("Code"), kCodeLength);
  limit(QStringLiteral("Name"), kNameLength);
  const int name = DBGridEh->modelColumnOf(DBGridEh->positionOf(QStringLiteral("Name")));
  // Name takes the grid's spare width.
  if (name >= 0) DBGridEh->view()->horizontalHeader()->setSectionResizeMode(name, QHeaderView::Stretch);
}

void TBookTypeForm::showEvent(QShowEvent* event) {
  ChildWindow::showEvent(event);
  FormShow();
}

void TBookTypeForm::FormShow() {
  // Later shows do not read the table again. A failed open leaves it closed, so the next show
  // tries again.
  if (classes_.classes().isOpen()) return;
  try {
    classes_.open();
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
}

void TBookTypeForm::AppendBrerBtnClick() {
  append(&BookClassRegister::appendSibling);
}

void TBookTypeForm::AppendSubBtnClick() {
  append(&BookClassRegister::appendChild);
}

// Nothing is added before the table is open. Only class-tree errors are caught here and shown to
// the operator.
void TBookTypeForm::append(int (BookClassRegister::*add)()) {
  if (!classes_.classes().isOpen()) return;
  try {
    (classes_.*add)();
  } catch (const common::ClassTreeError& error) {
    Prompt::message(error.text(), this);
  }
}

void TBookTypeForm::DelBtnClick() {
  // An empty table has no current class to delete.
  if (classes_.classes().rowCount() == 0) return;
  try {
    // A non-empty result is a refusal, shown as a message. An empty result shows nothing.
    const QString refusal = classes_.deleteCurrent();
    if (!refusal.isEmpty()) Prompt::message(refusal, this);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
}

bool TBookTypeForm::saveRows() {
  QString error;
  bool saved = false;
  {
    // A renumbering moves every book of the classes it changes: seconds on a large library.
    platform::WaitCursor busy;
    // The scope ends the busy cursor before any message box appears.
    saved = classes_.save(&error);
  }
  if (saved) return true;
  // A class read again keeps its books where they are: a later save files them by class id.
  if (shell::SayChangedElsewhere(this, {{&classes_.classes(), QStringLiteral("Name")}})) {
    DeptdxDBTreeView->expandAll();
    return false;
  }
  // Otherwise the failure is reported along with whether its outcome is unknown, together with a
  // callback that reloads the table and expands the whole tree.
  shell::SaySaveFailed(this, classes_.classes().saveOutcomeUnknown(), error, [this] {
    classes_.reload();
    DeptdxDBTreeView->expandAll();
  });
  return false;
}

void TBookTypeForm::FromExcelBtnClick() {
  // Yes saves first (a failed save stops here), No goes on and the reload drops the changes.
  if (!mayClose()) return;
  // When the import dialog returns false, the table is left as it is.
  if (!archivetools::TFromExcelForm::run(this, classes_.classes().database(),
                                         QStringLiteral("导入图书分类数据"),
                                         QStringLiteral("BookTypeDetail")))
    return;
  try {
    // Reading everything again brings in the imported classes, and the tree is then expanded to
    // show them all.
    classes_.reload();
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
    return;
  }
  DeptdxDBTreeView->expandAll();
}

void TBookTypeForm::ToExcelBtnClick() {
  const QString proposed =
      QStringLiteral("图书分类列表") + platform::workstationToday().toString(QStringLiteral("yyyyMMdd"));
  const QString chosen = chooseSavePath_(proposed);
  // An empty path means no file was given, and the grid is left untouched.
  if (chosen.isEmpty()) return;
  // The level codes are shown only for the export below and hidden again when this scope ends,
  // even if the export throws.
  LevelCodesShown shown(*DBGridEh);
  // The export columns are read from the grid now, while the level codes are visible.
  platform::exportGridToFile(classes_.classes(), platform::exportColumnsOf(*DBGridEh), chosen, this);
}

}  // namespace admin
