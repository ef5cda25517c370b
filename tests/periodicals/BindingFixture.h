#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "documents/DetailList.h"
#include "documents/DocumentList.h"
#include "platform/db/Database.h"

// Periodical issues and binding vouchers as the binding tests need them.
namespace bindingtest {

inline const QDate today(2026, 3, 15);
inline const QDate monthAgo(2026, 2, 15);

// An issue coded and barcoded `code` with `copies` copies, `onLoan` of them lent; its id.
int addIssue(const db::Database& database, const QString& code, int copies, int onLoan = 0);
// The copies of the issue `id`; of every periodical of `barcode` (-1 when there is none).
int copiesOf(const db::Database& database, int id);
int volumeCopies(const db::Database& database, const QString& barcode);
int periodicalsOf(const db::Database& database, const QString& barcode);
// Every periodical's copies by id, to compare before and after.
QList<QPair<int, int>> everyPeriodicalsCopies(const db::Database& database);
int voucherState(const db::Database& database, const QString& number);

// The binding window's lists, vouchers and their issue rows, read for the last month.
struct Vouchers {
  explicit Vouchers(const db::Database& database);
  // 添加 of a voucher binding `quantity` copies into the volume `barcode`, its issues `issues`
  // (-1 for a row without one), saved. Returns its number.
  QString addVoucher(const QString& barcode, const QVariant& quantity, const QList<int>& issues);
  void choose(const QString& number);

  documents::DocumentList list;
  documents::DetailList issues;
};

}  // namespace bindingtest
