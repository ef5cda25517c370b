/*
 * Builds the publisher picker over the CBSLB table and turns its confirmed row into the fields a
 * book or a periodical row takes from it. chooseFor gets the kept picker, sets Chosen back to 0,
 * shows it modally with exec(), then asks chosenFieldsFor. chosenFieldsFor gives nothing unless
 * hasChosenRow() holds.
 */
#include "circulation/pickers/TChooseCBSForm.h"

#include "circulation/pickers/PickerKeeper.h"

namespace circulation {

namespace {

// The listing behind the grid: every CBSLB row in ISBN order, with only the ISBN and Name columns
// given grid titles.
PickerListing publishers() {
  PickerListing listing;
  listing.name = QStringLiteral("CBSADOQuery");
  listing.statement = QStringLiteral("select * from CBSLB order by ISBN");
  listing.columns = {{QStringLiteral("ISBN"), QStringLiteral("ISBN")},
                     {QStringLiteral("Name"), QStringLiteral("出版社名称")}};
  return listing;
}

}  // namespace

TChooseCBSForm::TChooseCBSForm(const db::Database& database, QWidget* parent)
    : PickerForm(database, publishers(),
                 PickerLook{.objectName = QStringLiteral("ChooseCBSForm"),
                            .caption = QStringLiteral("选择出版社"),
                            .gridName = QStringLiteral("DBGridEh")},
                 parent) {}

TChooseCBSForm& TChooseCBSForm::instance(const db::Database& database, QWidget* caller) {
  return keptPicker<TChooseCBSForm>(database, caller);
}

std::optional<QVariantHash> TChooseCBSForm::chooseFor(Taker taker, const db::Database& database,
                                                      QWidget* caller) {
  TChooseCBSForm& picker = instance(database, caller);
  // The same kept picker is shown again and again, so Chosen is set back to 0 before each exec().
  picker.Chosen = 0;
  picker.exec();
  return picker.chosenFieldsFor(taker);
}

std::optional<QVariantHash> TChooseCBSForm::chosenFieldsFor(Taker taker) const {
  if (!hasChosenRow()) return std::nullopt;
  // CBSMC is taken from the row's Name column, and the book's ISBN from its ISBN column.
  QVariantHash fields{{QStringLiteral("CBSMC"), chosenValue(QStringLiteral("Name"))}};
  if (taker == Taker::Book) fields.insert(QStringLiteral("ISBN"), chosenValue(QStringLiteral("ISBN")));
  return fields;
}

}  // namespace circulation
