#pragma once

#include <QDate>
#include <QVariantHash>

#include "platform/db/Database.h"

namespace periodicalstest {

// A subscription of `ordered` copies of "新刊" in `state`, dated `date`.
void addSubscription(const db::Database& database, const QString& number, const QVariant& ordered, int state,
                     const QDate& date, const QVariantHash& changes = {});
void addPeriodical(const db::Database& database, const QString& barcode, int copies, int onLoan = 0);
// An open check-in voucher of 4 copies of the new issue "Q1", dated `date`; `changes` replaces
// any of its values.
void addCheckin(const db::Database& database, const QString& number, const QDate& date,
                const QVariantHash& changes = {});

// The copies of every periodical of the barcode.
int copiesOf(const db::Database& database, const QString& barcode);
int periodicalCount(const db::Database& database);
int checkinState(const db::Database& database, const QString& number);
int subscriptionState(const db::Database& database, const QString& number);

}  // namespace periodicalstest
