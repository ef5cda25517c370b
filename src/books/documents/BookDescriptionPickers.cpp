/*
 * Opens the class or publisher picker for a book document and returns the operator's choice as
 * field values, or nothing when nothing was chosen.
 */
#include "books/documents/BookDescriptionPickers.h"

#include "admin/classes/TChooseBookTypeForm.h"
#include "circulation/pickers/TChooseCBSForm.h"

namespace books {

std::optional<QVariantHash> chooseBookClass(const db::Database& database, QWidget* caller) {
  admin::TChooseBookTypeForm& picker = admin::TChooseBookTypeForm::instance(database, caller);
  picker.Chosen = 0;
  picker.exec();
  // Chosen is reset before exec(), so a value left from an earlier use of the picker cannot count
  // as a choice. Only Chosen == 1 with a non-null Id returns fields.
  if (picker.Chosen != 1 || picker.chosenId().isNull()) return std::nullopt;
  return QVariantHash{{QStringLiteral("TypeId"), picker.chosenId()},
                      {QStringLiteral("TypeCode"), picker.chosenLvCode()}};
}

std::optional<QVariantHash> chooseBookPublisher(const db::Database& database, QWidget* caller) {
  return circulation::TChooseCBSForm::chooseFor(circulation::TChooseCBSForm::Taker::Book, database, caller);
}

}  // namespace books
