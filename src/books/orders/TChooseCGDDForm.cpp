#include "books/orders/TChooseCGDDForm.h"

#include <QLayout>
#include <QSplitter>
#include <memory>

#include "books/BookClassNames.h"
#include "books/orders/BookOrderPanel.h"
#include "books/orders/BookOrders.h"
#include "circulation/pickers/PickerKeeper.h"
#include "documents/ReadOnlyEditors.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/widgets/CurrentRowEditors.h"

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
  return listing;
}

}  // namespace

TChooseCGDDForm::TChooseCGDDForm(const db::Database& database, QWidget* parent)
    : PickerForm(database, orderListing(database),
                 circulation::PickerLook{.objectName = QStringLiteral("ChooseCGDDForm"),
                                         .caption = QStringLiteral("选择图书订单"),
                                         .gridName = QStringLiteral("TSDGDBGridEh"),
                                         .rowColour = circulation::PickerLook::alternateRows()},
                 parent) {
  // Beside the list, the whole current order, to be read before choosing.
  auto* beside = new QSplitter(this);
  delete layout()->replaceWidget(grid(), beside);
  beside->addWidget(grid());
  editors_ = new platform::CurrentRowEditors(*list().model(), this);
  auto* panel = new BookOrderPanel(*editors_, {}, this);
  documents::showEditorsReadOnly(panel);
  beside->addWidget(panel);
  beside->setStretchFactor(0, 2);
  beside->setStretchFactor(1, 3);
  editors_->refresh();
  resize(1200, 640);
}

TChooseCGDDForm::~TChooseCGDDForm() {
  // The editors before the rows they show.
  delete editors_;
}

TChooseCGDDForm& TChooseCGDDForm::instance(const db::Database& database, QWidget* caller) {
  return circulation::keptPicker<TChooseCGDDForm>(database, caller);
}

}  // namespace books
