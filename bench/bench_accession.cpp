// Accession vouchers on the large library: a year of 100,000 vouchers (added when the library
// holds fewer), nearly all posted, one in a hundred open. Times the accession list for the
// window's first month and for the whole year, then posting (登帐) and reversing (反登帐) a
// voucher of a book already in the archive and of a new barcode, each with an order to follow.
// Options: those of LargeLibrary.h, --vouchers N and --rounds N (postings of each kind).
//
//   build/release/bench/bench_accession --engine sqlite --file big.db
//   build/release/bench/bench_accession --engine postgres --database library_bench
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "LargeLibrary.h"
#include "books/accession/AccessionPosting.h"
#include "books/accession/BookAccessions.h"
#include "documents/DocumentList.h"
#include "platform/db/BulkInsert.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

using db::Query;

// Returns the number after `name`. When the name is absent or is the last argument, the fallback
// is returned. Text that is not a number gives 0. For example, "--rounds 5" gives 5.
qint64 option(const QStringList& arguments, const QString& name, qint64 fallback) {
  const qsizetype at = arguments.indexOf(name);
  return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toLongLong() : fallback;
}

// Returns the smallest existing class id. Only when the table is empty does it insert one class
// and return that class's new id.
QVariant anyClass(const db::Database& database) {
  const QVariant id = Query(database, QStringLiteral("SELECT min(Id) FROM BookTypeDetail")).scalar();
  if (!id.isNull()) return id;
  return Query(database, QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) "
                                        "VALUES ('99', '', 'Z', '测试分类') RETURNING Id"))
      .scalar();
}

// Only tops the table up. For example, with 100000 wanted and 40000 present, n runs from 40000 to
// 99999, all in one transaction.
void addVouchers(const db::Database& database, qint64 wanted, const QDate& today) {
  const qint64 present = Query(database, QStringLiteral("SELECT count(*) FROM TSRK")).scalar().toLongLong();
  if (present >= wanted) return;
  std::printf("  adding %lld vouchers\n", static_cast<long long>(wanted - present));
  std::fflush(stdout);
  db::Transaction transaction(database);
  db::BulkInsert insert(
      database, QStringLiteral("TSRK"),
      {QStringLiteral("DJBH"), QStringLiteral("BarCode"), QStringLiteral("Name"), QStringLiteral("RKSL"),
       QStringLiteral("RKRQ"), QStringLiteral("JSRM"), QStringLiteral("State")},
      500);
  for (qint64 n = present; n < wanted; ++n) {
    // Days cycle back over a year from today. The number is the day followed by n / 365 + 1 in
    // four digits: n = 366 is dated yesterday and numbered yyyyMMdd0002. Each (n % 365, n / 365)
    // pair is distinct, so every number is unique. Voucher n carries book n + 1's barcode, and
    // State is 0 for one voucher in a hundred.
    const QDate day = today.addDays(-(n % 365));
    insert.add({day.toString(QStringLiteral("yyyyMMdd")) +
                    QStringLiteral("%1").arg(n / 365 + 1, 4, 10, QLatin1Char('0')),
                bench::bookBarCode(n + 1), QStringLiteral("入库图书%1").arg(n), 2, day,
                QStringLiteral("张三"), n % 100 == 0 ? 0 : 1});
  }
  insert.flush();
  transaction.commit();
}

void measureList(const db::Database& database, const QString& what, const QDate& from, const QDate& to) {
  documents::DocumentList list(database, books::BookAccessions::accessionWindow());
  QElapsedTimer timer;
  timer.start();
  // Only open() is timed, not building the list.
  list.open(from, to);
  std::printf("  %-28s %6lld ms, %d vouchers\n", qPrintable(what), static_cast<long long>(timer.elapsed()),
              list.rows().rowCount());
}

// One open voucher of `barcode` for the order `order`, numbered `number`.
void addVoucher(const db::Database& database, const QString& number, const QString& barcode,
                const QString& order, const QVariant& typeId, const QDate& today) {
  // The voucher is open (State 0) and uses its barcode as its Code too.
  Query(database,
        QStringLiteral("INSERT INTO TSRK (DJBH, BarCode, Code, Name, TypeId, RKSL, DDBH, RKRQ, JSRM, State) "
                       "VALUES (?, ?, ?, '基准图书', ?, 3, ?, ?, '张三', 0)"))
      .add(number)
      .add(barcode)
      .add(barcode)
      .add(typeId)
      .add(order)
      .add(today)
      .exec();
}

struct Times {
  std::vector<qint64> posting;
  std::vector<qint64> reversal;
};

// Takes a copy to sort. The median is the element at size / 2, the upper middle when the count is
// even: 20 runs give index 10.
void report(const QString& what, std::vector<qint64> microseconds) {
  std::sort(microseconds.begin(), microseconds.end());
  std::printf("  %-28s median %.2f ms, slowest %.2f ms (%zu runs)\n", qPrintable(what),
              microseconds.at(microseconds.size() / 2) / 1000.0, microseconds.back() / 1000.0,
              microseconds.size());
}

// Posts and reverses `rounds` vouchers of existing books (a new barcode each when `newBooks`).
Times measurePostings(const db::Database& database, int rounds, bool newBooks, const QDate& today) {
  const QVariant typeId = anyClass(database);
  // The current milliseconds make this call's order and voucher numbers distinct from any earlier
  // run.
  const QString run = QString::number(QDateTime::currentMSecsSinceEpoch());
  const QString order = QStringLiteral("BENCH") + run;
  Query(database, QStringLiteral("INSERT INTO TSDG (DGBH, Name, DGSL, WCSL, DGRQ, DGRY, State) "
                                 "VALUES (?, '基准图书', 1000000, 0, ?, '张三', 0)"))
      .add(order)
      .add(today)
      .exec();
  for (int n = 0; n < rounds; ++n)
    addVoucher(database,
               QStringLiteral("B%1%2%3").arg(run).arg(newBooks ? 'N' : 'E').arg(n, 4, 10, QLatin1Char('0')),
               newBooks ? QStringLiteral("N%1-%2").arg(run).arg(n) : bench::bookBarCode(1 + n * 997), order,
               typeId, today);
  documents::DocumentList list(database, books::BookAccessions::accessionWindow());
  // Today's list also holds any other vouchers dated today. The loop below keeps only those
  // numbered "B" plus run.
  list.open(today, today);
  books::AccessionPosting posting;
  // Copies go to the book already there.
  struct : documents::PostingQuestions {
    // Every question posting asks is answered yes.
    bool askYesNo(const QString&) override { return true; }
  } yes;
  Times times;
  QElapsedTimer timer;
  for (int row = 0; row < list.rows().rowCount(); ++row) {
    if (!list.value(row, QStringLiteral("DJBH")).toString().startsWith(QStringLiteral("B") + run)) continue;
    list.rows().setCurrentRow(row);
    // Only post() and unpost() are inside the timed spans.
    timer.start();
    const documents::DocumentList::PostingResult posted = list.post(posting, &yes);
    times.posting.push_back(timer.nsecsElapsed() / 1000);
    timer.start();
    const documents::DocumentList::PostingResult reversed = list.unpost(posting);
    times.reversal.push_back(timer.nsecsElapsed() / 1000);
    // A failed posting or reversal is printed, but its times are still counted.
    if (!posted.done || !reversed.done)
      std::printf("  failed: %s %s\n", qPrintable(posted.message), qPrintable(reversed.message));
  }
  // The vouchers and the order go again; new books stay, as after any reversal.
  Query(database, QStringLiteral("DELETE FROM TSRK WHERE DDBH=?")).add(order).exec();
  Query(database, QStringLiteral("DELETE FROM TSDG WHERE DGBH=?")).add(order).exec();
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (bench::answerHelp(application.arguments(),
                        QStringLiteral("bench_accession [library options] [--vouchers N] [--rounds N]")))
    return 0;
  // The options keep --vouchers and --rounds in `rest`, where option() reads them.
  const bench::LibraryOptions options = bench::parseLibraryOptions(QCoreApplication::arguments());
  const QDate today = bench::libraryToday();
  // Only db::DbError is caught and turned into exit code 1.
  try {
    const db::Database database = bench::openLibraryPrinting(options);
    addVouchers(database, option(options.rest, QStringLiteral("--vouchers"), 100000), today);
    measureList(database, QStringLiteral("list of the last month"), today.addMonths(-1), today);
    measureList(database, QStringLiteral("list of the year"), today.addYears(-1), today);
    const int rounds = static_cast<int>(option(options.rest, QStringLiteral("--rounds"), 20));
    const Times existing = measurePostings(database, rounds, false, today);
    report(QStringLiteral("posting, book in the archive"), existing.posting);
    report(QStringLiteral("reversal, book in the archive"), existing.reversal);
    const Times added = measurePostings(database, rounds, true, today);
    report(QStringLiteral("posting, new barcode"), added.posting);
    report(QStringLiteral("reversal, new barcode"), added.reversal);
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
  return 0;
}
