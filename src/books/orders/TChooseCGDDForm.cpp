#include "books/orders/TChooseCGDDForm.h"

#include <memory>

#include "books/BookClassNames.h"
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
  circulation::PickerListing listing;
  listing.name = QStringLiteral("TSDGADOQuery");
  listing.statement = BookOrders::pickerStatement();
  listing.dateColumns = {QStringLiteral("DGRQ"), QStringLiteral("CBRQ")};
  listing.calculated = {
      {QStringLiteral("TypeName"), QStringLiteral("图书分类"), [names](const platform::RowValues& row) {
         return names->nameOf(row.value(QStringLiteral("TypeId")));
       }}};
  for (const auto& [field, title] : BookOrders::listColumns()) listing.columns.append({field, title});
  // The rest of the order beside them, to be read before choosing.
  const auto column = [](const char* field, const char* title) {
    return circulation::PickerColumn{.field = QString::fromLatin1(field), .title = QString::fromUtf8(title)};
  };
  circulation::PickerColumn className = column("TypeName", "图书分类");
  className.sortField = QStringLiteral("TypeId");
  circulation::PickerColumn price = column("TSJG", "图书定价");
  price.displayFormat = QStringLiteral("0.##");
  listing.columns += {column("WCSL", "完成数量"),  column("LXRM", "供应厂商"),
                      column("LXFS", "联系方式"),  className,
                      column("Code", "图书编号"),  column("BarCode", "条形码"),
                      column("ISBN", "ISBN"),      column("ZZMC", "作者"),
                      column("CBSMC", "出版社名"), price};
  return listing;
}

}  // namespace

TChooseCGDDForm::TChooseCGDDForm(const db::Database& database, QWidget* parent)
    : PickerForm(database, orderListing(database),
                 circulation::PickerLook{.objectName = QStringLiteral("ChooseCGDDForm"),
                                         .caption = QStringLiteral("选择图书订单"),
                                         .gridName = QStringLiteral("TSDGDBGridEh"),
                                         .rowColour = circulation::PickerLook::alternateRows()},
                 parent) {}

TChooseCGDDForm& TChooseCGDDForm::instance(const db::Database& database, QWidget* caller) {
  return circulation::keptPicker<TChooseCGDDForm>(database, caller);
}

}  // namespace books
