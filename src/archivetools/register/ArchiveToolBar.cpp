#include "archivetools/register/ArchiveToolBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace archivetools {

namespace {

QWidget* separator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

ArchiveToolBar::ArchiveToolBar(const QString& title, QWidget* parent) : QWidget(parent) {
  auto* titleBox = new QLabel(QStringLiteral("  %1  ").arg(title), this);
  titleBox->setObjectName(QStringLiteral("CaptionLabel"));
  QFont big = titleBox->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 4);
  titleBox->setFont(big);
  titleBox->setFrameShape(QFrame::Panel);
  titleBox->setFrameShadow(QFrame::Sunken);
  // The title is always shown whole (a label never goes below its text); on a narrow screen
  // (1024 wide) the buttons give up their spare room instead.

  SerchBtn = button(QStringLiteral("SerchBtn"), QStringLiteral("高级查询"));
  AppendBtn = button(QStringLiteral("AppendBtn"), QStringLiteral("添加"), QStringLiteral("Ctrl+A"));
  DelBtn = button(QStringLiteral("DelBtn"), QStringLiteral("删除"), QStringLiteral("Ctrl+D"));
  ChangBtn = button(QStringLiteral("ChangBtn"), QStringLiteral("批量修改"));
  SaveBtn = button(QStringLiteral("SaveBtn"), QStringLiteral("保存"), QStringLiteral("Ctrl+S"));
  FromExcelBtn = button(QStringLiteral("FromExcelBtn"), QStringLiteral("导入"));
  ToExcelBtn = button(QStringLiteral("ToExcelBtn"), QStringLiteral("导出"));
  SetListBtn = button(QStringLiteral("SetListBtn"), QStringLiteral("设置"));
  LookUpBtn = button(QStringLiteral("LookUpBtn"), QStringLiteral("查找"));
  PrintBtn = new QToolButton(this);
  PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
  PrintBtn->setText(QStringLiteral("打印"));
  PrintBtn->setPopupMode(QToolButton::InstantPopup);
  printMenu_ = new QMenu(PrintBtn);
  PrintBtn->setMenu(printMenu_);
  CloseBtn = button(QStringLiteral("CloseBtn"), QStringLiteral("返回"), QStringLiteral("Ctrl+Q"));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(titleBox);
  const QList<QList<QWidget*>> groups = {{SerchBtn},
                                         {AppendBtn, DelBtn, ChangBtn, SaveBtn},
                                         {FromExcelBtn, ToExcelBtn},
                                         {SetListBtn, LookUpBtn, PrintBtn},
                                         {CloseBtn}};
  for (const QList<QWidget*>& group : groups) {
    layout->addWidget(separator(this));
    for (QWidget* widget : group) layout->addWidget(widget);
  }
  layout->addStretch();
}

QPushButton* ArchiveToolBar::button(const QString& name, const QString& caption, const QString& key) {
  auto* pushButton = new QPushButton(caption, this);
  pushButton->setObjectName(name);
  // The style's least button width leaves the eleven buttons and the title no room at 1024
  // wide; the caption and its margins are all a button needs.
  pushButton->setMinimumWidth(pushButton->fontMetrics().horizontalAdvance(caption) +
                              2 * pushButton->fontMetrics().averageCharWidth() + 8);
  // The window handles the key, also while an editor has the focus: a shortcut of the button
  // would lose Ctrl+A to the editor and fire in whatever other window of the frame has it.
  if (!key.isEmpty()) pushButton->setToolTip(QStringLiteral("%1(%2)").arg(caption, key));
  return pushButton;
}

QAction* ArchiveToolBar::addPrintItem(const QString& name, const QString& caption) {
  QAction* action = printMenu_->addAction(caption);
  action->setObjectName(name);
  return action;
}

}  // namespace archivetools
