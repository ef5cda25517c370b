/*
 * Builds the read-only check-in query window. The document window reads QKRK vouchers as
 * PeriodicalCheckins::queryWindow describes them and lists them with the shared check-in columns.
 * registerWith lets the main form open it under M_QKDDCX.
 */
#include "periodicals/checkin/TQKRKCXForm.h"

#include "documents/DocumentLook.h"
#include "periodicals/checkin/CheckinPanel.h"
#include "periodicals/checkin/PeriodicalCheckins.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace periodicals {

TQKRKCXForm::TQKRKCXForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::DocumentWindow(
          values, PeriodicalCheckins::queryWindow(),
          documents::documentLook(QStringLiteral("QKRKCXForm"), QStringLiteral("期刊登到查询"),
                                  QStringLiteral("QKRK"), PeriodicalCheckins::listColumns(), 2,
                                  PeriodicalCheckins::unsortedColumn()),
          Mode::Query, parent) {
  // The panel gets no drop-down items, while the editing window loads its items from the database.
  Panel = new CheckinPanel(editors(), {}, this);
  setEditorPanel(Panel);
  FormShow();
}

void TQKRKCXForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_QKDDCX"), [](const shell::ProgramValues& values) { return new TQKRKCXForm(values); });
}

}  // namespace periodicals
