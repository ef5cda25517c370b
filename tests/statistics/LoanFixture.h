#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "platform/db/Database.h"

// Items, their loans and their readers for the overdue statistics, the rankings and the
// holdings: rows written straight into the tables, for books or for periodicals.
namespace loanfixture {

// The tables and words of one kind of item.
struct ItemTables {
  QString archive;   // TSDA / QKDA
  QString loans;     // TSJYJL / QKJYJL
  QString loanItem;  // TSID / QKID
  bool periodicals = false;
};

const ItemTables& books();
const ItemTables& periodicals();

// The day the overdue statistics count up to.
QDate day();

int addReader(const db::Database& database, const QString& name, const QString& mobile);
void removeReader(const db::Database& database, int reader);

// An item of the class numbered `classCode` ("01" 文学 or "02" 历史, made on first use);
// empty: without a class.
int addItem(const db::Database& database, const ItemTables& tables, const QString& barCode,
            const QString& classCode);
// A loan of `item` by `reader` due `dueDaysAfter` the day (negative: before it), in `state`.
void addLoan(const db::Database& database, const ItemTables& tables, int item, int reader, int dueDaysAfter,
             int state);

// Items with loans around the day:
//   "B3" (no class): one loan due 3 days before the day;
//   "B2" (class 01): one loan due the day before;
//   "B1" (class 02): one lent, due 10 days before, to 张三 (mobile 13900000001), one renewed,
//        due on the day, to a reader since removed, one due the day after, and a returned, a
//        lost and a found loan, all due before the day;
//   "B4" (class 01): one loan due the day after.
void addOverdueLoans(const db::Database& database, const ItemTables& tables);

}  // namespace loanfixture
