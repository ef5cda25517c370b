#pragma once

#include <QDate>
#include <QList>
#include <QVariant>

#include "platform/db/Database.h"

// Periodicals and withdrawal vouchers as the withdrawal tests need them.
namespace periodicalstest {

// A periodical issue "期刊" of year 2025, issue `barcode`, with `copies` held and `onLoan` lent;
// returns its id.
int addPeriodical(const db::Database& database, const QString& barcode, int copies, int onLoan = 0);
// A voucher `number` dated `date` withdrawing `quantity` copies of the periodical `periodical`.
void addWithdrawal(const db::Database& database, const QString& number, const QVariant& periodical,
                   const QVariant& quantity, int state, const QDate& date);
int withdrawalState(const db::Database& database, const QString& number);
int copiesOf(const db::Database& database, const QString& barcode);
// Every periodical's copies, by id.
QList<QPair<int, int>> everyPeriodicalsCopies(const db::Database& database);

}  // namespace periodicalstest
