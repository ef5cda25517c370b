/*
 * Builds the periodical withdrawal editing window on the generic WithdrawalWindow from the
 * withdrawal kind and a look. The look has a PickerOnly name editor, the issue's barcode, code,
 * year, issue and total issue shown after it, and TChooseQKForm as the chooser of an archive item.
 * registerWith opens it under M_QKZXGL.
 */
#include "periodicals/withdrawal/TQKZXGLForm.h"

#include "circulation/pickers/TChooseQKForm.h"
#include "periodicals/withdrawal/PeriodicalWithdrawals.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace periodicals {

namespace {

documents::WithdrawalWindowLook withdrawalLook() {
  using Kind = documents::PanelField::Kind;
  return {.objectName = QStringLiteral("QKZXGLForm"),
          .caption = QStringLiteral("期刊注销管理"),
          .itemEditors = {{QStringLiteral("期刊名称"), QStringLiteral("QKNAME"), Kind::PickerOnly}},
          .trailingItemEditors = {{QStringLiteral("条型编码"), QStringLiteral("QKBARCODE"), Kind::Shown},
                                  {QStringLiteral("期刊编号"), QStringLiteral("QKCODE"), Kind::Shown},
                                  {QStringLiteral("期刊年度"), QStringLiteral("QKND"), Kind::Shown},
                                  {QStringLiteral("期刊期号"), QStringLiteral("QKQH"), Kind::Shown},
                                  {QStringLiteral("总期号"), QStringLiteral("QKZQH"), Kind::Shown}},
          .chooseItem = &documents::idChosenWith<circulation::TChooseQKForm>};
}

}  // namespace

TQKZXGLForm::TQKZXGLForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::WithdrawalWindow(values, PeriodicalWithdrawals::kind(), withdrawalLook(), parent) {}

void TQKZXGLForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_QKZXGL"), [](const shell::ProgramValues& values) { return new TQKZXGLForm(values); });
}

}  // namespace periodicals
