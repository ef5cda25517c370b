/*
 * Sets up the periodical picker: the shared periodicals listing in the grid DBGridEh with
 * alternating row colours. instance() hands out the one kept picker through keptPicker.
 */
#include "circulation/pickers/TChooseQKForm.h"

#include "circulation/pickers/PickerKeeper.h"

namespace circulation {

TChooseQKForm::TChooseQKForm(const db::Database& database, QWidget* parent)
    : PickerForm(database, PickerListing::periodicals(),
                 PickerLook{.objectName = QStringLiteral("ChooseQKForm"),
                            .caption = QStringLiteral("选择期刊"),
                            .gridName = QStringLiteral("DBGridEh"),
                            .rowColour = PickerLook::alternateRows()},
                 parent) {}

TChooseQKForm& TChooseQKForm::instance(const db::Database& database, QWidget* caller) {
  return keptPicker<TChooseQKForm>(database, caller);
}

}  // namespace circulation
