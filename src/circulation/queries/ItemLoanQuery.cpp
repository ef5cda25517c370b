/*
 * Holds the lists of the loan query and keeps them in step. The chosen class filters the item
 * list, and the current item drives the five tab lists. open() reads the items, then the classes,
 * then selects the first class. selectClass sets a row filter on the items and ends in
 * followCurrentItem, which opens every tab again with the current item's id and barcode.
 * applyCondition replaces the items with those a condition selects, then selects the first class
 * again.
 */
#include "circulation/queries/ItemLoanQuery.h"

#include "archivetools/query/ConditionQuery.h"
#include "circulation/queries/LoanListings.h"

namespace circulation {

namespace {

// Bound as :id when the current item has no ID, so that each tab statement still gets a value.
constexpr int kNoItem = -1;

// The class filters compare text as the list's own filter did: letter case aside.
platform::BatchTable::RowFilter startsWith(const QString& field, const QString& start) {
  // Field and start are captured by value. For example, start "01" passes TypeCode "0102" and
  // "01", but not "1001".
  return [field, start](const platform::RowValues& row) {
    return row.value(field).toString().startsWith(start, Qt::CaseInsensitive);
  };
}

}  // namespace

ItemLoanQuery::ItemLoanQuery(const db::Database& database, const LoanQueryKind& kind)
    : kind_(kind),
      classes_(database, loanListings::itemClasses(kind)),
      items_(QueryList::connectionOfItsOwn(database), loanListings::items(kind)) {
  // The tabs are made in the order of the Tab enum, and tab(index) depends on that order.
  for (const QueryListing& listing :
       {loanListings::itemAccessions(kind), loanListings::itemLoans(kind, true),
        loanListings::itemLoans(kind, false), loanListings::itemReservations(kind),
        loanListings::itemWithdrawals(kind)})
    tabs_.push_back(std::make_unique<QueryList>(database, listing));
}

void ItemLoanQuery::open() {
  // Unfiltered, the first rows come at once; the class filter follows.
  items_.model()->setRowFilterAsRead({});
  items_.open();
  classes_.open();
  // The classes are read after the items, so selectClass finds both lists open. An empty class
  // list gives -1.
  selectClass(classes_.rowCount() > 0 ? 0 : -1);
}

bool ItemLoanQuery::applyCondition(const QString& condition, const archivetools::ConditionWait& wait) {
  archivetools::ConditionQuery query(*items_.model(), conditionPrefix());
  // The condition goes between the item select's WHERE and its ORDER BY.
  const bool opened = query.open(loanListings::itemsBeforeCondition(kind_), condition,
                                 loanListings::itemsAfterCondition(kind_), {}, wait);
  // The columns are set up again only when the statement ran; when it was refused, the error is
  // kept for lastError().
  if (opened)
    items_.applyColumns();
  else
    lastError_ = query.lastError();
  // A class is selected again in both cases, so the filter and the tabs follow the new rows or the
  // emptied list.
  selectClass(classes_.rowCount() > 0 ? 0 : -1);
  return opened;
}

QString ItemLoanQuery::conditionPrefix() const {
  return kind_.classesAsTree ? QStringLiteral("a.") : QString();
}

void ItemLoanQuery::selectClass(int classRow) {
  // A negative row leaves the class list's current row as it was.
  if (classRow >= 0) classes_.model()->setCurrentRow(classRow);
  platform::BatchTable& items = *items_.model();
  if (kind_.classesAsTree) {
    // The level code is trimmed before matching. For example, "01 " becomes "01" and selects
    // TypeCode "0103".
    const QString lvCode = classes_.value(classRow, QStringLiteral("LvCode")).toString().trimmed();
    items.setRowFilterAsRead(classRow < 0 ? platform::BatchTable::RowFilter()
                                          : startsWith(QStringLiteral("TypeCode"), lvCode));
  } else if (classRow < 0) {
    // With no class, a periodical passes only when its TypeName is present but empty; a null
    // TypeName is filtered out.
    items.setRowFilterAsRead([](const platform::RowValues& row) {
      const QVariant name = row.value(QStringLiteral("TypeName"));
      return !name.isNull() && name.toString().isEmpty();
    });
  } else {
    // For example, Code "A1" and Name "文学" give "[A1]文学", which passes any TypeName that begins
    // with it, whatever the letter case.
    const QString name =
        QStringLiteral("[%1]%2").arg(classes_.value(classRow, QStringLiteral("Code")).toString(),
                                     classes_.value(classRow, QStringLiteral("Name")).toString());
    items.setRowFilterAsRead(startsWith(QStringLiteral("TypeName"), name));
  }
  // When the filter leaves rows but no current row, the first row becomes current so that the tabs
  // have an item to follow.
  if (items.isOpen() && items.rowCount() > 0 && items.currentRow() < 0) items.setCurrentRow(0);
  followCurrentItem();
}

void ItemLoanQuery::followCurrentItem() {
  const int row = items_.model()->currentRow();
  const QVariant id = items_.value(row, QStringLiteral("ID"));
  // The BarCode is bound as read, so it may be null when there is no current row.
  const QVariantHash parameters{{QStringLiteral(":id"), id.isNull() ? QVariant(kNoItem) : id},
                                {QStringLiteral(":BarCode"), items_.value(row, QStringLiteral("BarCode"))}};
  for (const std::unique_ptr<QueryList>& list : tabs_) list->open(parameters);
}

}  // namespace circulation
