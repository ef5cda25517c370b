/*
 * Builds the withdrawal editing window from the book withdrawal kind and a look with three book
 * editors, and registers it under the menu key M_TSXZGL.
 */
#include "books/withdrawal/TTSZXGLForm.h"

#include "books/withdrawal/BookWithdrawals.h"
#include "circulation/pickers/TChooseBookForm.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace books {

namespace {

// The book name is filled only through the picker, while barcode and code are shown. chooseItem
// uses idChosenWith over the book picker TChooseBookForm.
documents::WithdrawalWindowLook withdrawalLook() {
  using Kind = documents::PanelField::Kind;
  return {.objectName = QStringLiteral("TSZXGLForm"),
          .caption = QStringLiteral("图书注销管理"),
          .itemEditors = {{QStringLiteral("图书名称"), QStringLiteral("TSName"), Kind::PickerOnly},
                          {QStringLiteral("条型编码"), QStringLiteral("TsBarCode"), Kind::Shown},
                          {QStringLiteral("图书编号"), QStringLiteral("TsCode"), Kind::Shown}},
          .chooseItem = &documents::idChosenWith<circulation::TChooseBookForm>};
}

}  // namespace

TTSZXGLForm::TTSZXGLForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::WithdrawalWindow(values, BookWithdrawals::kind(), withdrawalLook(), parent) {}

void TTSZXGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_TSXZGL"), [](const shell::ProgramValues& values) { return new TTSZXGLForm(values); });
}

}  // namespace books
