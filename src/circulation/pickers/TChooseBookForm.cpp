/*
 * The book picker is a PickerForm over PickerListing::books() with cream and white rows in turn
 * and no frozen columns. instance() hands out the one kept copy.
 */
#include "circulation/pickers/TChooseBookForm.h"

#include "circulation/pickers/PickerKeeper.h"

namespace circulation {

TChooseBookForm::TChooseBookForm(const db::Database& database, QWidget* parent)
    : PickerForm(database, PickerListing::books(),
                 PickerLook{.objectName = QStringLiteral("ChooseBookForm"),
                            .caption = QStringLiteral("选择图书"),
                            .gridName = QStringLiteral("DBGridEh"),
                            .rowColour = PickerLook::alternateRows()},
                 parent) {}

// The first call creates it on `database` under the caller's main window; later calls return that
// picker and ignore both arguments.
TChooseBookForm& TChooseBookForm::instance(const db::Database& database, QWidget* caller) {
  return keptPicker<TChooseBookForm>(database, caller);
}

}  // namespace circulation
