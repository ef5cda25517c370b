// Binding vouchers on the large library: each round binds 50 issues with copies on the shelf
// into a new volume, then times posting (登帐) and reversing (反登帐) the voucher. The
// vouchers and the volumes go again afterwards.
// Options: those of LargeLibrary.h, --rounds N and --issues N (issues bound per voucher).
//
//   build/release/bench/bench_binding --engine sqlite --file big.db
//   build/release/bench/bench_binding --engine postgres --database library_bench
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "LargeLibrary.h"
#include "common/Counters.h"
#include "documents/DetailList.h"
#include "documents/DocumentList.h"
#include "periodicals/binding/BindingPosting.h"
#include "periodicals/binding/BindingVouchers.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

using db::Query;

qint64 option(const QStringList& arguments, const QString& name, qint64 fallback) {
  const qsizetype at = arguments.indexOf(name);
  return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toLongLong() : fallback;
}

// `count` issues with a copy on the shelf, the `round`th such group.
QVariantList issuesToBind(const db::Database& database, int round, int count) {
  // Round n skips n × count × 7 matching issues. With count 50, round 2 starts at offset 700.
  // Groups never overlap, but fewer issues, or none, come back when the library runs short.
  Query query(database, QStringLiteral("SELECT Id FROM QKDA WHERE COALESCE(KCZL,0)-COALESCE(JYSL,0)>=1 "
                                       "ORDER BY Id LIMIT ? OFFSET ?"));
  query.add(count).add(round * count * 7).exec();
  QVariantList ids;
  while (query.next()) ids.append(query.value(0));
  return ids;
}

void addVoucher(const db::Database& database, const QString& number, const QString& barcode,
                const QVariantList& issues, const QDate& today) {
  // The id is drawn before the transaction and written explicitly, so the detail rows can refer to
  // it.
  const int id = common::NextRecordId(database, QStringLiteral("GKHD"));
  db::Transaction transaction(database);
  Query(database, QStringLiteral("INSERT INTO GKHD (Id, DJBH, BarCode, Code, Name, RKSL, RKRQ, JSRM, State) "
                                 "VALUES (?, ?, ?, ?, '基准合订本', 1, ?, '张三', 0)"))
      .add(id)
      .add(number)
      .add(barcode)
      .add(barcode)
      .add(today)
      .exec();
  // One detail row per issue. They commit together with the voucher or not at all.
  for (const QVariant& issue : issues)
    Query(database, QStringLiteral("INSERT INTO GKHDMX (DJID, Qkid) VALUES (?, ?)"))
        .add(id)
        .add(issue)
        .exec();
  transaction.commit();
}

void report(const QString& what, std::vector<qint64> microseconds) {
  // No runs prints nothing.
  if (microseconds.empty()) return;
  std::sort(microseconds.begin(), microseconds.end());
  std::printf("  %-28s median %.2f ms, slowest %.2f ms (%zu runs)\n", qPrintable(what),
              microseconds.at(microseconds.size() / 2) / 1000.0, microseconds.back() / 1000.0,
              microseconds.size());
}

void measureBindings(const db::Database& database, int rounds, int issueCount, const QDate& today) {
  const QString run = QString::number(QDateTime::currentMSecsSinceEpoch());
  for (int n = 0; n < rounds; ++n)
    addVoucher(database, QStringLiteral("H%1%2").arg(run).arg(n, 4, 10, QLatin1Char('0')),
               QStringLiteral("HD%1-%2").arg(run).arg(n), issuesToBind(database, n, issueCount), today);
  documents::DocumentList list(database, periodicals::BindingVouchers::bindingWindow());
  documents::DetailList issues(database, periodicals::BindingVouchers::boundIssues());
  list.attachDetail(&issues);
  list.open(today, today);
  periodicals::BindingPosting posting;
  std::vector<qint64> postings;
  std::vector<qint64> reversals;
  QElapsedTimer timer;
  for (int row = 0; row < list.rows().rowCount(); ++row) {
    // Only this run's vouchers are posted. Others dated today are skipped.
    if (!list.value(row, QStringLiteral("DJBH")).toString().startsWith(QStringLiteral("H") + run)) continue;
    list.rows().setCurrentRow(row);
    // Only post() and unpost() are timed. Failures are printed and their times still counted.
    timer.start();
    const documents::DocumentList::PostingResult posted = list.post(posting);
    postings.push_back(timer.nsecsElapsed() / 1000);
    timer.start();
    const documents::DocumentList::PostingResult reversed = list.unpost(posting);
    reversals.push_back(timer.nsecsElapsed() / 1000);
    if (!posted.done || !reversed.done)
      std::printf("  failed: %s %s\n", qPrintable(posted.message), qPrintable(reversed.message));
  }
  report(QStringLiteral("posting, %1 issues").arg(issueCount), postings);
  report(QStringLiteral("reversal, %1 issues").arg(issueCount), reversals);
  // Detail rows go before their vouchers because they point at them by DJID. QKDA rows whose
  // barcode begins with this run's "HD<run>-" go as well. All of this commits in one transaction.
  db::Transaction transaction(database);
  Query(database, QStringLiteral("DELETE FROM GKHDMX WHERE DJID IN (SELECT Id FROM GKHD WHERE DJBH LIKE ?)"))
      .add(QStringLiteral("H%1%").arg(run))
      .exec();
  Query(database, QStringLiteral("DELETE FROM GKHD WHERE DJBH LIKE ?"))
      .add(QStringLiteral("H%1%").arg(run))
      .exec();
  Query(database, QStringLiteral("DELETE FROM QKDA WHERE BarCode LIKE ?"))
      .add(QStringLiteral("HD%1-%").arg(run))
      .exec();
  transaction.commit();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (bench::answerHelp(application.arguments(),
                        QStringLiteral("bench_binding [library options] [--rounds N] [--issues N]")))
    return 0;
  const bench::LibraryOptions options = bench::parseLibraryOptions(QCoreApplication::arguments());
  try {
    const db::Database database = bench::openLibraryPrinting(options);
    // Defaults to 20 rounds of 50 issues each.
    measureBindings(database, static_cast<int>(option(options.rest, QStringLiteral("--rounds"), 20)),
                    static_cast<int>(option(options.rest, QStringLiteral("--issues"), 50)),
                    bench::libraryToday());
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
  return 0;
}
