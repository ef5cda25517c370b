#pragma once

#include <QDate>
#include <QPair>
#include <QVariantHash>

#include "platform/db/Database.h"

namespace bookstest {

// The class "[A]马列主义"; returns its id.
int addClass(const db::Database& database);
// An order of `ordered` copies with `received` arrived, dated `date`.
void addOrder(const db::Database& database, const QString& number, int ordered, const QVariant& received,
              int state, const QDate& date, const QVariantHash& changes = {});
void addBook(const db::Database& database, const QString& barcode, int copies, int onLoan = 0);
// An open accession voucher of 4 copies of the new book "B1" in class `typeId`, dated `date`;
// `changes` replaces any of its values.
void addAccession(const db::Database& database, const QString& number, const QVariant& typeId,
                  const QDate& date, const QVariantHash& changes = {});

// The copies of every book of the barcode.
int accessionCopiesOf(const db::Database& database, const QString& barcode);
int bookCount(const db::Database& database);
int accessionState(const db::Database& database, const QString& number);
// An order's state and received copies.
QPair<int, int> orderStateAndReceived(const db::Database& database, const QString& number);

}  // namespace bookstest
