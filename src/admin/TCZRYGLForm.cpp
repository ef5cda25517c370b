#include "admin/TCZRYGLForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "admin/OperatorTableModels.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompt.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace admin {

using platform::Prompt;

namespace {

QGroupBox* titled(const QString& title, QTableView* grid) {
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
  try {
    operators_.load();
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  operatorModel_ = new OperatorListModel(operators_, this);
  rightsModel_ = new OperatorRightsModel(operators_, this);
  CZRYDBGridEh = new QTableView(this);
  CZRYDBGridEh->setObjectName(QStringLiteral("CZRYDBGridEh"));
  CZRYDBGridEh->setModel(operatorModel_);
  CZRYDBGridEh->setSelectionBehavior(QAbstractItemView::SelectRows);
  CZRYDBGridEh->setSelectionMode(QAbstractItemView::SingleSelection);
  CZQXDBGridEh = new QTableView(this);
  CZQXDBGridEh->setObjectName(QStringLiteral("CZQXDBGridEh"));
  CZQXDBGridEh->setModel(rightsModel_);
  CZQXDBGridEh->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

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

  connect(CZRYDBGridEh->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TCZRYGLForm::CZRYADOQueryAfterScroll);
  connect(AppendBtn, &QPushButton::clicked, this, &TCZRYGLForm::AppendBtnClick);
  connect(DelBtn, &QPushButton::clicked, this, &TCZRYGLForm::DelBtnClick);
  connect(SaveBtn, &QPushButton::clicked, this, &TCZRYGLForm::saveRows);
  connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
  reloadLists(operators_.operatorCount() > 0 ? operators_.operatorAt(0).id : -1);
}

void TCZRYGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(QStringLiteral("M_CZYGL"),
                                   [] { return new TCZRYGLForm(shell::ProgramValues::current().database); });
}

QPushButton* TCZRYGLForm::button(const QString& name, const QString& caption, const QKeySequence& key) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(name);
  b->setShortcut(key);
  return b;
}

void TCZRYGLForm::CZRYADOQueryAfterScroll() {
  const int row = CZRYDBGridEh->currentIndex().row();
  rightsModel_->showOperator(row >= 0 && row < operators_.operatorCount() ? operators_.operatorAt(row).id
                                                                          : -1);
}

void TCZRYGLForm::reloadLists(int operatorId) {
  operatorModel_->reload();
  int row = -1;
  for (int i = 0; i < operators_.operatorCount(); ++i)
    if (operators_.operatorAt(i).id == operatorId) row = i;
  if (row >= 0) CZRYDBGridEh->setCurrentIndex(operatorModel_->index(row, 0));
  rightsModel_->showOperator(row >= 0 ? operatorId : -1);
}

void TCZRYGLForm::AppendBtnClick() {
  try {
    const int row = operators_.append();
    reloadLists(operators_.operatorAt(row).id);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
}

void TCZRYGLForm::DelBtnClick() {
  const int row = CZRYDBGridEh->currentIndex().row();
  if (row < 0 || row >= operators_.operatorCount()) return;
  operators_.remove(row);
  const int next = qMin(row, operators_.operatorCount() - 1);
  reloadLists(next >= 0 ? operators_.operatorAt(next).id : -1);
}

bool TCZRYGLForm::saveRows() {
  const int row = CZRYDBGridEh->currentIndex().row();
  const int current = row >= 0 && row < operators_.operatorCount() ? operators_.operatorAt(row).id : -1;
  QString error;
  if (!operators_.save(&error)) {
    Prompt::message(QStringLiteral("保存失败！") + QLatin1Char('\n') + error, this);
    return false;
  }
  reloadLists(current);
  return true;
}

}  // namespace admin
