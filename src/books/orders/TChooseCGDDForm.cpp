/*
 * Builds the order picker that accession vouchers are filled from. It combines a listing of orders
 * with State below 2 from TSDG, a class name computed from TypeId, a look with alternating row
 * colours, and a BookOrderPanel for the chosen row. The class names are read once, when the
 * listing is made. instance hands over to keptPicker with the caller's database.
 */
#include "books/orders/TChooseCGDDForm.h"

#include <memory>

#include "books/BookClassNames.h"
#include "books/orders/BookOrderPanel.h"
#include "books/orders/BookOrders.h"
#include "circulation/pickers/PickerKeeper.h"
#include "platform/db/DbError.h"

namespace books {

namespace {

circulation::PickerListing orderListing(const db::Database& database) {
  auto names = std::make_shared<BookClassNames>();
  try {
    names->read(database);
  } catch (const db::DbError&) {
    // The orders list all the same, without class names; reading them fails with its message.
  }
  circulation::PickerListing listing = documents::OrderPicker::listing(
      QStringLiteral("TSDG"), BookOrders::pickerStatement(), {QStringLiteral("DGRQ"), QStringLiteral("CBRQ")},
      BookOrders::listColumns());
  // The lambda copies the shared pointer, so the names stay alive as long as the listing's
  // calculated column does.
  listing.calculated = {
      {QStringLiteral("TypeName"), QStringLiteral("图书分类"), [names](const platform::RowValues& row) {
         return names->nameOf(row.value(QStringLiteral("TypeId")));
       }}};
  return listing;
}

}  // namespace

TChooseCGDDForm::TChooseCGDDForm(const db::Database& database, QWidget* parent)
    : OrderPicker(
          database, orderListing(database),
          circulation::PickerLook{.objectName = QStringLiteral("ChooseCGDDForm"),
                                  .caption = QStringLiteral("选择图书订单"),
                                  .gridName = QStringLiteral("TSDGDBGridEh"),
                                  .rowColour = circulation::PickerLook::alternateRows()},
          [](platform::CurrentRowEditors& editors, QWidget* owner) {
            // The panel gets an empty choices map, so its Choice fields offer no items.
            return new BookOrderPanel(editors, {}, owner);
          },
          parent) {}

TChooseCGDDForm& TChooseCGDDForm::instance(const db::Database& database, QWidget* caller) {
  return circulation::keptPicker<TChooseCGDDForm>(database, caller);
}

}  // namespace books
