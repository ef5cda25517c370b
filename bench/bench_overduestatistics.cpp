// The overdue statistics, the borrowing rankings and the holdings by location on a large
// library, read as their windows read them: for each statement the engine's plan, when the
// first rows came and when the last did (the best of three runs after a first one), and the
// program's memory at its peak. The rankings show their first rows while the rest is read; the
// other windows show theirs once the last has come. Reads only: the library is left as it is.
// Options: those of LargeLibrary.h.
//
//   build/release/bench/bench_overduestatistics --engine sqlite --file large-library.db
//   build/release/bench/bench_overduestatistics --engine postgres --database library_bench
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <functional>

#include "LargeLibrary.h"
#include "ResidentSize.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "statistics/items/HoldingsByLocation.h"
#include "statistics/items/LoanRanking.h"
#include "statistics/items/OverdueStatistics.h"

namespace {

using statistics::ItemStatisticsKind;
using statistics::RowSet;

void say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

struct Timing {
  qint64 firstRows = -1;  // ms until the first batch of rows was read
  qint64 whole = 0;
  int rows = 0;
};

using Read = std::function<bool(RowSet& rows, const RowSet::Progress& progress)>;

Timing timeOnce(const Read& read) {
  QElapsedTimer clock;
  clock.start();
  Timing timing;
  RowSet rows;
  read(rows, [&](int rowsRead) {
    if (rowsRead > 0 && timing.firstRows < 0) timing.firstRows = clock.elapsed();
    return true;
  });
  timing.whole = clock.elapsed();
  timing.rows = rows.rowCount();
  if (timing.firstRows < 0) timing.firstRows = timing.whole;
  return timing;
}

void measure(const QString& name, const Read& read) {
  bench::ResidentSize::resetPeak();
  const Timing first = timeOnce(read);
  Timing best = first;
  for (int run = 0; run < 3; ++run) {
    const Timing again = timeOnce(read);
    best.firstRows = std::min(best.firstRows, again.firstRows);
    best.whole = std::min(best.whole, again.whole);
  }
  std::printf(
      "  %-44s %8d rows  first rows %6lld ms (then %6lld)  all %6lld ms (then %6lld)  peak %.0f MiB\n",
      qPrintable(name), first.rows, static_cast<long long>(first.firstRows),
      static_cast<long long>(best.firstRows), static_cast<long long>(first.whole),
      static_cast<long long>(best.whole), bench::ResidentSize::peakMiB());
  std::fflush(stdout);
}

// The engine's plan of a statement, with the values the window binds written out: EXPLAIN
// takes no parameters.
void printPlan(const db::Database& database, QString statement, const QHash<QString, QString>& values) {
  const bool postgres = database.isPostgres();
  db::Transaction planOnly(database);
  // As the statistics' reads run there.
  if (postgres) database.execute(QStringLiteral("SET LOCAL jit = off"));
  for (auto value = values.cbegin(); value != values.cend(); ++value)
    statement.replace(value.key(), QLatin1Char('\'') + value.value() + QLatin1Char('\''));
  db::Query plan(database,
                 (postgres ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + statement);
  plan.exec();
  while (plan.next())
    say(QStringLiteral("    ") + (postgres ? plan.value(0).toString() : plan.value(3).toString()));
}

QString loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                        : QStringLiteral("?");
}

void overdue(const db::Database& database, const ItemStatisticsKind& kind, const QString& name) {
  // The library's today, and a year on, when every current loan is overdue.
  for (const QDate& day : {bench::libraryToday(), bench::libraryToday().addYears(1)}) {
    const QString dayAfter = day.addDays(1).toString(Qt::ISODate);
    say(QStringLiteral("%1 overdue on %2").arg(name, day.toString(Qt::ISODate)));
    printPlan(database, statistics::overdueItemsStatement(kind, database.dialect()),
              {{QStringLiteral(":dayAfter"), dayAfter}});
    RowSet items;
    measure(QStringLiteral("items with loans due"), [&](RowSet& rows, const RowSet::Progress& progress) {
      const bool complete = statistics::readOverdueItems(database, kind, day, rows, progress);
      items = rows.firstRows(1);
      return complete;
    });
    if (items.rowCount() == 0) continue;
    const QVariant item = items.value(0, 0);
    printPlan(database, statistics::overdueLoansStatement(kind),
              {{QStringLiteral(":dayAfter"), dayAfter}, {QStringLiteral(":item"), item.toString()}});
    measure(QStringLiteral("loans of the first item"), [&](RowSet& rows, const RowSet::Progress&) {
      statistics::readOverdueLoans(database, kind, day, item, rows);
      return true;
    });
  }
}

void rankingAndHoldings(const db::Database& database, const ItemStatisticsKind& kind, const QString& name) {
  say(QStringLiteral("%1 ranking").arg(name));
  for (const QString& statement : statistics::loanRankingStatements(kind, database.dialect()))
    printPlan(database, statement, {});
  measure(QStringLiteral("every item, most lent first"), [&](RowSet& rows, const RowSet::Progress& progress) {
    return statistics::readLoanRanking(database, kind, rows, progress);
  });
  say(QStringLiteral("%1 holdings by location").arg(name));
  printPlan(database, statistics::holdingsByLocationStatement(kind), {});
  measure(QStringLiteral("locations"), [&](RowSet& rows, const RowSet::Progress& progress) {
    return statistics::readHoldingsByLocation(database, kind, rows, progress);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (bench::answerHelp(application.arguments(), QStringLiteral("bench_overduestatistics [library options]")))
    return 0;
  const bench::LibraryOptions options = bench::parseLibraryOptions(QCoreApplication::arguments());
  try {
    const db::Database database = bench::connectLibrary(options);
    say(QStringLiteral("%1, load average %2")
            .arg(options.engine == db::Dialect::Postgres ? QStringLiteral("PostgreSQL")
                                                         : QStringLiteral("SQLite"),
                 loadAverage()));
    overdue(database, statistics::bookStatistics(), QStringLiteral("books"));
    overdue(database, statistics::periodicalStatistics(), QStringLiteral("periodicals"));
    rankingAndHoldings(database, statistics::bookStatistics(), QStringLiteral("books"));
    rankingAndHoldings(database, statistics::periodicalStatistics(), QStringLiteral("periodicals"));
    say(QStringLiteral("load average %1").arg(loadAverage()));
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
  return 0;
}
