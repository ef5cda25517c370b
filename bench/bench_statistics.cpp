// The book composite statement on a large library: the class counts, a month's detail of one
// class and of every class, with the engine's plan of each. The generated library has no
// classes and no accession or withdrawal documents, so they are added first, inside a
// transaction that is rolled back at the end: the library is left as it was. Give SQLite a
// copy of the library all the same. Options: those of LargeLibrary.h.
//
//   build/release/bench/bench_statistics --engine sqlite --file copy-of-large.db
//   build/release/bench/bench_statistics --engine postgres --database library_bench
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

#include "LargeLibrary.h"
#include "ResidentSize.h"
#include "platform/batch/RawResult.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "statistics/composite/ClassCounts.h"
#include "statistics/composite/CompositeStatement.h"

namespace {

using statistics::CompositeTable;
using statistics::LocationChoice;
using statistics::StatisticsPeriod;

void say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

// Best of three after a first run, with the peak of the program's memory.
void measure(const QString& name, const std::function<int()>& action) {
  bench::ResidentSize::resetPeak();
  QElapsedTimer timer;
  timer.start();
  const int rows = action();
  const qint64 first = timer.elapsed();
  qint64 best = first;
  for (int run = 0; run < 3; ++run) {
    timer.restart();
    action();
    best = std::min(best, timer.elapsed());
  }
  std::printf("  %-40s %8d rows  first %6lld ms  then %6lld ms  peak %.0f MiB\n", qPrintable(name), rows,
              static_cast<long long>(first), static_cast<long long>(best), bench::ResidentSize::peakMiB());
  std::fflush(stdout);
}

void execute(const db::Database& database, const QString& statement) {
  db::Query(database, statement).exec();
}

// One top-level class per class text of the books; a month of accessions and withdrawals
// (one book in fifty gets copies in February 2024, one in five hundred loses one), and as
// many again up to the library's today.
void addClassesAndDocuments(const db::Database& database) {
  execute(database, QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) "
                                   "SELECT DISTINCT TypeCode, '', TypeCode, '类' || TypeCode FROM TSDA "
                                   "WHERE TypeCode IS NOT NULL"));
  for (const auto& [day, step] : {std::pair{"2024-02-14", 50}, {"2024-03-02", 100}}) {
    db::Query accessions(database,
                         QStringLiteral("INSERT INTO TSRK (BarCode, RKSL, RKRQ, STATE) "
                                        "SELECT BarCode, 2, :day, 1 FROM TSDA WHERE ID % :step = 0"));
    accessions.bind(QStringLiteral(":day"), QDate::fromString(QLatin1String(day), Qt::ISODate))
        .bind(QStringLiteral(":step"), step)
        .exec();
    db::Query withdrawals(database, QStringLiteral("INSERT INTO TSZX (TSId, ZXSL, ZXRQ, STATE) "
                                                   "SELECT ID, 1, :day, 1 FROM TSDA WHERE ID % :step = 7"));
    withdrawals.bind(QStringLiteral(":day"), QDate::fromString(QLatin1String(day), Qt::ISODate))
        .bind(QStringLiteral(":step"), step * 10)
        .exec();
  }
  database.execute(QStringLiteral("ANALYZE"));
}

// A statement with the values the window binds written out: EXPLAIN takes no parameters.
QString withValues(QString text, const StatisticsPeriod& period, const QString& classKey) {
  const auto literal = [](const QString& value) { return QLatin1Char('\'') + value + QLatin1Char('\''); };
  return text.replace(QStringLiteral(":start"), literal(period.start.toString(Qt::ISODate)))
      .replace(QStringLiteral(":end"), literal(period.end.toString(Qt::ISODate)))
      .replace(QStringLiteral(":firstDay"), literal(period.firstDayRead().toString(Qt::ISODate)))
      .replace(QStringLiteral(":low"), literal(classKey))
      .replace(QStringLiteral(":high"), literal(classKey + QLatin1Char('~')));
}

// The engine's plan of each statement of a run for the period, as the run sets it up.
void printPlans(const db::Database& database, const QStringList& statements, const StatisticsPeriod& period,
                const QString& classKey) {
  const bool postgres = database.isPostgres();
  if (postgres) {
    database.execute(QStringLiteral("SET LOCAL jit = off"));
    database.execute(QStringLiteral("SET LOCAL work_mem = '128MB'"));
  }
  for (const QString& statement : statements) {
    say(QStringLiteral("    -- ") + statement.left(90));
    db::Query plan(database, (postgres ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) +
                                 withValues(statement, period, classKey));
    plan.exec();
    while (plan.next())
      say(QStringLiteral("    ") + (postgres ? plan.value(0).toString() : plan.value(3).toString()));
  }
}

// The engine alone: every row of each statement made and handed over, none of them looked at.
void measureEngine(const db::Database& database, const QStringList& statements,
                   const StatisticsPeriod& period, const QString& classKey) {
  measure(QStringLiteral("  the engine alone, its statements"), [&] {
    int rows = 0;
    for (const QString& statement : statements) {
      db::Query query(database, withValues(statement, period, classKey));
      query.exec();
      platform::RawResult result(query.raw());
      while (result.next()) ++rows;
    }
    return rows;
  });
}

void run(const db::Database& database) {
  db::Transaction rolledBack(database);
  say(QStringLiteral("adding classes and documents (rolled back at the end)"));
  addClassesAndDocuments(database);
  const StatisticsPeriod month{QDate(2024, 2, 1), QDate(2024, 2, 29)};
  const statistics::CompositeStatement statement(database, statistics::bookComposite());
  CompositeTable table;

  QList<statistics::ClassCount> counts;
  measure(QStringLiteral("class counts (all locations)"), [&] {
    counts = statistics::bookClassCounts(database, {});
    return static_cast<int>(counts.size());
  });
  const QString oneClass = counts.value(0).classKey;
  printPlans(database, statement.statementTexts({}, oneClass), month, oneClass);
  measure(QStringLiteral("a month, one class (%1)").arg(oneClass), [&] {
    statement.run(month, {}, oneClass, table);
    return table.rowCount();
  });
  say(QStringLiteral("    footers: opening %1, additions %2, withdrawals %3, loans %4, returns %5, losses "
                     "%6, closing %7")
          .arg(table.total(CompositeTable::OpeningStock))
          .arg(table.total(CompositeTable::Additions))
          .arg(table.total(CompositeTable::Withdrawals))
          .arg(table.total(CompositeTable::Loans))
          .arg(table.total(CompositeTable::Returns))
          .arg(table.total(CompositeTable::Losses))
          .arg(table.total(CompositeTable::ClosingStock)));
  printPlans(database, statement.statementTexts({}, {}), month, {});
  measureEngine(database, statement.statementTexts({}, {}), month, {});
  // What the engine takes before the rows come: the window shows its dialog meanwhile.
  qint64 firstRows = 0;
  measure(QStringLiteral("a month, every class"), [&] {
    QElapsedTimer sinceStart;
    sinceStart.start();
    firstRows = 0;
    statement.run(month, {}, {}, table, [&](int rowsRead) {
      if (rowsRead > 0 && firstRows == 0) firstRows = sinceStart.elapsed();
      return true;
    });
    return table.rowCount();
  });
  say(QStringLiteral("    the first 5000 rows after %1 ms (last run)").arg(firstRows));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (bench::answerHelp(
          application.arguments(),
          QStringLiteral("bench_statistics [library options]   (give SQLite a copy of the library)")))
    return 0;
  const bench::LibraryOptions options = bench::parseLibraryOptions(QCoreApplication::arguments());
  try {
    const db::Database database = bench::connectLibrary(options);
    say(options.engine == db::Dialect::Postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
    run(database);
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
  return 0;
}
