/*
 * Opens the accession vouchers in query mode with the query twin's statement, which joins in the
 * class text, and with the shared accession panel. registerWith enters it under M_TSRKCX so the
 * main form can create it.
 */
#include "books/accession/TTSRKCXForm.h"

#include "books/accession/AccessionPanel.h"
#include "books/accession/BookAccessions.h"
#include "documents/DocumentLook.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace books {

TTSRKCXForm::TTSRKCXForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::DocumentWindow(
          values, BookAccessions::queryWindow(),
          documents::documentLook(QStringLiteral("TSRKCXForm"), QStringLiteral("图书入库查询"),
                                  QStringLiteral("TSRK"), BookAccessions::listColumns()),
          Mode::Query, parent) {
  // No choices are passed, so the panel's drop-downs get no items in this window.
  Panel = new AccessionPanel(editors(), {}, this);
  setEditorPanel(Panel);
  FormShow();
}

void TTSRKCXForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_TSRKCX"), [](const shell::ProgramValues& values) { return new TTSRKCXForm(values); });
}

}  // namespace books
