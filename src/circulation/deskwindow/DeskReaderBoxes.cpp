/*
 * Builds the two boxes that identify the reader into a caller's grid, hands each box's focus-leave
 * handler to the window's look-ups, and connects the "…" button to the picker handler.
 */
#include "circulation/deskwindow/DeskReaderBoxes.h"

#include <QGridLayout>
#include <QLineEdit>

#include "circulation/deskwindow/DeskLookups.h"
#include "circulation/deskwindow/DeskWidgets.h"
#include "platform/widgets/ButtonLineEdit.h"

namespace circulation {

void DeskReaderBoxes::addReaderBoxes(QGridLayout* form, bool codeBeside, DeskLookups& lookups,
                                     const ReaderHandlers& handlers) {
  BarCodeTextEdit = deskWidgets::addBox(form, 0, 0, QStringLiteral("读者条码"), new QLineEdit,
                                        QStringLiteral("BarCodeTextEdit"));
  CodeButtonEdit = new platform::ButtonLineEdit;
  // With codeBeside the code box takes row 0, pair 1 (grid columns 2 and 3); otherwise it takes
  // row 1, pair 0, under the bar code box.
  deskWidgets::addBox(form, codeBeside ? 0 : 1, codeBeside ? 1 : 0, QStringLiteral("读者编号"),
                      CodeButtonEdit, QStringLiteral("CodeButtonEdit"));
  lookups.watch(BarCodeTextEdit, handlers.barCodeLeft);
  lookups.watch(CodeButtonEdit, handlers.codeLeft);
  QObject::connect(CodeButtonEdit, &platform::ButtonLineEdit::buttonClicked, CodeButtonEdit,
                   handlers.pickerPressed);
}

}  // namespace circulation
