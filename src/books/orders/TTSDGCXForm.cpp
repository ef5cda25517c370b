/*
 * Opens the read-only order query window on the joined query statement, with an order panel whose
 * drop-downs get no items. It registers the window under the menu key M_TSDGCX.
 */
#include "books/orders/TTSDGCXForm.h"

#include "books/orders/BookOrderLook.h"
#include "books/orders/BookOrderPanel.h"
#include "books/orders/BookOrders.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"

namespace books {

TTSDGCXForm::TTSDGCXForm(const shell::ProgramValues& values, QWidget* parent)
    : documents::DocumentWindow(values, BookOrders::queryWindow(),
                                bookOrderLook(QStringLiteral("TSDGCXForm"), QStringLiteral("图书订购查询")),
                                Mode::Query, parent) {
  // The panel is built on the window's editors and set as its editor panel before FormShow is
  // called.
  Panel = new BookOrderPanel(editors(), {}, this);
  setEditorPanel(Panel);
  FormShow();
}

void TTSDGCXForm::registerWith(shell::TBookMainForm& mainForm) {
  mainForm.windows().registerChild(
      QStringLiteral("M_TSDGCX"), [](const shell::ProgramValues& values) { return new TTSDGCXForm(values); });
}

}  // namespace books
