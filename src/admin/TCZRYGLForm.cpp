/*
 * Builds the 操作人员管理 window: a toolbar with the title and four buttons above a splitter holding two
 * DataGrids. The left grid is bound to the register's operator table and the right grid to its
 * rights table. Because the register narrows the rights table to the current operator, the right
 * grid follows the left with no code here. Buttons and Ctrl+A/D/S/Q go to AppendBtnClick,
 * DelBtnClick, saveRows and close, and every edit stays pending in the register until saveRows.
 */
#include "admin/TCZRYGLForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/CheckBoxColumnDelegate.h"
#include "platform/widgets/CtrlLetterKeys.h"
#include "platform/widgets/TextLengthDelegate.h"
#include "shell/ProgramValues.h"
#include "shell/SaveFailure.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace admin {

using platform::CheckBoxColumnDelegate;
using platform::DataGrid;
using platform::GridColumn;
using platform::Prompt;
using platform::TextLengthDelegate;

namespace {

// Code, Name and GZGW of CZRYB are as wide.
constexpr int operatorTextLength = 20;

QGroupBox* titled(const QString& title, QWidget* grid) {
  // The box has no parent until the caller adds it to a splitter or layout.
  auto* box = new QGroupBox(title);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(grid);
  return box;
}

}  // namespace

TCZRYGLForm::TCZRYGLForm(const db::Database& database, QWidget* parent)
    : ChildWindow(parent), operators_(database) {
  setObjectName(QStringLiteral("CZRYGLForm"));
  setWindowTitle(QStringLiteral("操作人员管理"));
  CZRYDBGridEh = new DataGrid(this);
  CZRYDBGridEh->setObjectName(QStringLiteral("CZRYDBGridEh"));
  CZQXDBGridEh = new DataGrid(this);
  CZQXDBGridEh->setObjectName(QStringLiteral("CZQXDBGridEh"));

  auto* title = new QLabel(QStringLiteral("操作人员管理"), this);
  QFont big = title->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 4);
  title->setFont(big);
  AppendBtn =
      button(QStringLiteral("AppendBtn"), QStringLiteral("添加"), QKeySequence(QStringLiteral("Ctrl+A")));
  DelBtn = button(QStringLiteral("DelBtn"), QStringLiteral("删除"), QKeySequence(QStringLiteral("Ctrl+D")));
  SaveBtn = button(QStringLiteral("SaveBtn"), QStringLiteral("保存"), QKeySequence(QStringLiteral("Ctrl+S")));
  CloseBtn =
      button(QStringLiteral("CloseBtn"), QStringLiteral("返回"), QKeySequence(QStringLiteral("Ctrl+Q")));
  auto* toolbar = new QHBoxLayout;
  toolbar->addWidget(title);
  toolbar->addStretch();
  for (QPushButton* b : {AppendBtn, DelBtn, SaveBtn, CloseBtn}) toolbar->addWidget(b);

  auto* splitter = new QSplitter(this);
  splitter->addWidget(titled(QStringLiteral("操作人员信息"), CZRYDBGridEh));
  splitter->addWidget(titled(QStringLiteral("操作人员权限"), CZQXDBGridEh));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolbar);
  layout->addWidget(splitter);

  connect(AppendBtn, &QPushButton::clicked, this, &TCZRYGLForm::AppendBtnClick);
  connect(DelBtn, &QPushButton::clicked, this, &TCZRYGLForm::DelBtnClick);
  connect(SaveBtn, &QPushButton::clicked, this, &TCZRYGLForm::saveRows);
  connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
  // The toolbar's keys act wherever the focus is: the grids would take Ctrl+A as "select all".
  platform::CtrlLetterKeys::install(this, {{Qt::Key_A, [this] { AppendBtnClick(); }},
                                           {Qt::Key_D, [this] { DelBtnClick(); }},
                                           {Qt::Key_S, [this] { saveRows(); }},
                                           {Qt::Key_Q, [this] { close(); }}});
  // FormCreate runs last because buildGrids needs both grids to exist already.
  FormCreate();
}

void TCZRYGLForm::registerWith(shell::TBookMainForm& mainForm) {
  // Each call of the factory creates a new window over values.database, with no parent.
  mainForm.windows().registerChild(QStringLiteral("M_CZYGL"), [](const shell::ProgramValues& values) {
    return new TCZRYGLForm(values.database);
  });
}

QPushButton* TCZRYGLForm::button(const QString& name, const QString& caption, const QKeySequence& key) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(name);
  // The button's own shortcut works alongside the CtrlLetterKeys handler installed in the
  // constructor.
  b->setShortcut(key);
  return b;
}

void TCZRYGLForm::FormCreate() {
  try {
    operators_.open();
  } catch (const db::DbError& error) {
    // A failure to open is only shown: the grids are still built, over tables that may not be
    // open.
    Prompt::message(error.text(), this);
  }
  buildGrids();
}

void TCZRYGLForm::buildGrids() {
  CZRYDBGridEh->setModel(&operators_.operators());
  CZRYDBGridEh->setColumns(
      {GridColumn{.field = QStringLiteral("Code"), .title = QStringLiteral("登录编号")},
       GridColumn{.field = QStringLiteral("Name"), .title = QStringLiteral("操作员")},
       GridColumn{.field = QStringLiteral("GZGW"), .title = QStringLiteral("工作岗位")}});
  CZRYDBGridEh->setTitleSort(DataGrid::TitleSort::SingleColumn);
  // Code, name and post are typed into the grid.
  CZRYDBGridEh->setReadOnly(false);
  // setItemDelegate puts this one delegate on every column of the view, so all three share
  // operatorTextLength.
  CZRYDBGridEh->view()->setItemDelegate(new TextLengthDelegate(operatorTextLength, CZRYDBGridEh));

  CZQXDBGridEh->setModel(&operators_.rights());
  // The function's name is looked up by FId, and sorts by it.
  CZQXDBGridEh->setColumns(
      {GridColumn{.field = QStringLiteral("FName"),
                  .title = QStringLiteral("功能模块名称"),
                  .sortField = QStringLiteral("FId")},
       GridColumn{.field = QStringLiteral("CZQX"), .title = QStringLiteral("操作权限")}});
  CZQXDBGridEh->setTitleSort(DataGrid::TitleSort::SingleColumn);
  CZQXDBGridEh->setReadOnly(false);  // the rights' check boxes; function names are looked up
  // Delegates are set by model column, which is found from the grid position; a negative result
  // skips the setting.
  const int granted = CZQXDBGridEh->modelColumnOf(CZQXDBGridEh->positionOf(QStringLiteral("CZQX")));
  if (granted >= 0)
    CZQXDBGridEh->view()->setItemDelegateForColumn(granted, new CheckBoxColumnDelegate(CZQXDBGridEh));
  const int name = CZQXDBGridEh->modelColumnOf(CZQXDBGridEh->positionOf(QStringLiteral("FName")));
  // The function name column takes the width left over.
  if (name >= 0) CZQXDBGridEh->view()->horizontalHeader()->setSectionResizeMode(name, QHeaderView::Stretch);
}

void TCZRYGLForm::AppendBtnClick() {
  try {
    operators_.append();
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
    return;
  }
  // Only after a successful append is the Code cell of the new, current row opened for typing.
  CZRYDBGridEh->typeInCurrentRow(QStringLiteral("Code"));
}

void TCZRYGLForm::DelBtnClick() {
  // There is no confirmation; the rights and the operator are only marked deleted until saved.
  operators_.removeCurrent();
}

bool TCZRYGLForm::saveRows() {
  QString error;
  if (operators_.save(&error)) return true;
  // On failure, SayChangedElsewhere is tried first, with each table paired to one of its columns.
  // Only when it returns false is the general failure shown, with whether the outcome is unknown
  // and a way to reload the register. Either way the method returns false.
  if (!shell::SayChangedElsewhere(this, {{&operators_.operators(), QStringLiteral("Code")},
                                         {&operators_.rights(), QStringLiteral("FName")}}))
    shell::SaySaveFailed(this, operators_.operators().saveOutcomeUnknown(), error,
                         [this] { operators_.reload(); });
  return false;
}

}  // namespace admin
