/*
 * Builds the read-only query window for binding vouchers and registers its factory with the main
 * form under the key M_GKHDCX. It uses the same voucher kind as the editing window, but in
 * Mode::Query. Its issue grid is read per voucher through the joined issuesShown() statement.
 */
#include "periodicals/binding/TGKHDCXForm.h"

#include "documents/DocumentPanel.h"
#include "periodicals/binding/BindingPanel.h"
#include "periodicals/binding/BindingVouchers.h"
#include "platform/grid/DataGrid.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace periodicals {

TGKHDCXForm::TGKHDCXForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::DocumentWindow(values, BindingVouchers::bindingWindow(),
                                bindingLook(QStringLiteral("GKHDCXForm"), QStringLiteral("过刊合订查询")),
                                Mode::Query, parent) {
  // No choices are passed, so the query panel's drop-downs are given no items.
  Panel = bindingPanel(editors(), {}, BindingPanelUse::Query, this);
  setEditorPanel(Panel);
  QKHDMXDBGridEh = addDetailGrid(BindingVouchers::issuesShown(), QStringLiteral("QKHDMXDBGridEh"),
                                 gridColumns(BindingVouchers::issueColumnsShown()), 2);
  FormShow();
}

void TGKHDCXForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_GKHDCX"), [](const shell::ProgramValues& values) { return new TGKHDCXForm(values); });
}

}  // namespace periodicals
