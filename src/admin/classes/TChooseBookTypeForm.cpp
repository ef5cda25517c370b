/*
 * Builds the modal class picker over a BookClassChoice: a class tree with confirm and give-up
 * buttons. The classes are read once, in the constructor. instance() keeps a single dialog, so
 * later calls reuse that read and ignore their database argument. Confirm sets Chosen to 1 only
 * when the choice can take the current class; giving up sets it to 0.
 */
#include "admin/classes/TChooseBookTypeForm.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/classes/ClassTreeView.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonRow.h"

namespace admin {

using platform::Prompt;

TChooseBookTypeForm::TChooseBookTypeForm(const db::Database& database, QWidget* parent)
    : QDialog(parent), choice_(database) {
  setObjectName(QStringLiteral("ChooseBookTypeForm"));
  setWindowTitle(QStringLiteral("选择图书分类"));
  setModal(true);
  DeptdxDBTreeView = new ClassTreeView(this);
  DeptdxDBTreeView->setObjectName(QStringLiteral("DeptdxDBTreeView"));
  OkBtn = new QPushButton(QStringLiteral("确认"), this);
  OkBtn->setObjectName(QStringLiteral("OkBtn"));
  OkBtn->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  CencelBtn = new QPushButton(QStringLiteral("放弃"), this);
  CencelBtn->setObjectName(QStringLiteral("CencelBtn"));
  CencelBtn->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DeptdxDBTreeView);
  layout->addLayout(platform::rightAlignedButtons({OkBtn, CencelBtn}));
  resize(420, 520);
  connect(OkBtn, &QPushButton::clicked, this, &TChooseBookTypeForm::OkBtnClick);
  connect(CencelBtn, &QPushButton::clicked, this, &TChooseBookTypeForm::CencelBtnClick);
  // A double-click on a class takes it, as "确认" does, rather than folding its branch.
  DeptdxDBTreeView->setExpandsOnDoubleClick(false);
  connect(DeptdxDBTreeView, &QTreeView::doubleClicked, this, &TChooseBookTypeForm::OkBtnClick);
  DeptdxDBTreeView->showClasses(choice_.tree(), choice_.classes());
  FormCreate();
}

TChooseBookTypeForm& TChooseBookTypeForm::instance(const db::Database& database, QWidget* caller) {
  // QPointer becomes null when the dialog is destroyed, for example along with its parent window,
  // and the next call then makes a new one.
  static QPointer<TChooseBookTypeForm> kept;
  if (!kept) kept = new TChooseBookTypeForm(database, caller ? caller->window() : nullptr);
  return *kept;
}

void TChooseBookTypeForm::FormCreate() {
  try {
    choice_.open();
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
}

void TChooseBookTypeForm::OkBtnClick() {
  try {
    // takeCurrent is false when the class is gone from the database. The dialog then stays open
    // for another choice.
    if (!choice_.takeCurrent()) {
      Prompt::message(QStringLiteral("该分类已被删除，请重新选择！"), this);
      return;
    }
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
    return;
  }
  // Set before accept, so a caller reading Chosen after the dialog closes sees 1.
  Chosen = 1;
  accept();
}

void TChooseBookTypeForm::CencelBtnClick() {
  Chosen = 0;
  reject();
}

}  // namespace admin
