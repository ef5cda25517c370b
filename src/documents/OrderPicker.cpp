/*
 * Extends PickerForm with an order's editor panel beside its grid, in a splitter weighted two to
 * three. The panel is read-only and bound to the picker list's current row. listing builds the
 * PickerListing from a table name, a statement, date columns and (field, title) pairs.
 */
#include "documents/OrderPicker.h"

#include <QLayout>
#include <QSplitter>

#include "documents/ReadOnlyEditors.h"
#include "platform/grid/DataGrid.h"
#include "platform/widgets/CurrentRowEditors.h"

namespace documents {

OrderPicker::OrderPicker(const db::Database& database, circulation::PickerListing listing,
                         circulation::PickerLook look, const PanelMaker& panel, QWidget* parent)
    : PickerForm(database, std::move(listing), std::move(look), parent) {
  auto* beside = new QSplitter(this);
  // replaceWidget returns the layout item that held the grid. Deleting it frees only the item, not
  // the grid, which then moves into the splitter.
  delete layout()->replaceWidget(grid(), beside);
  beside->addWidget(grid());
  editors_ = new platform::CurrentRowEditors(*list().model(), this);
  QWidget* shown = panel(*editors_, this);
  showEditorsReadOnly(shown);
  beside->addWidget(shown);
  beside->setStretchFactor(0, 2);
  beside->setStretchFactor(1, 3);
  // The panel is filled from the current row once it exists.
  editors_->refresh();
  resize(1200, 640);
}

OrderPicker::~OrderPicker() {
  // The editors before the rows they show.
  delete editors_;
}

circulation::PickerListing OrderPicker::listing(const QString& table, const QString& statement,
                                                const QStringList& dateColumns,
                                                const QList<QPair<QString, QString>>& columns) {
  circulation::PickerListing listing;
  listing.name = table + QStringLiteral("ADOQuery");
  listing.statement = statement;
  listing.dateColumns = dateColumns;
  for (const auto& [field, title] : columns) listing.columns.append({field, title});
  return listing;
}

}  // namespace documents
