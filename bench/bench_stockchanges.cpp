// The increase and decrease statements and the operator workload on a large library: a month
// of each, with the engine's plan. The generated library has no accession, withdrawal,
// check-in or binding documents, so a month of them is added first, inside a transaction that
// is rolled back at the end: the library is left as it was. Give SQLite a copy of the library
// all the same. Options: those of LargeLibrary.h.
//
//   build/release/bench/bench_stockchanges --engine sqlite --file copy-of-large.db
//   build/release/bench/bench_stockchanges --engine postgres --database library_bench
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

#include "LargeLibrary.h"
#include "ResidentSize.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "statistics/stockchanges/DecreaseStatement.h"
#include "statistics/stockchanges/IncreaseStatement.h"
#include "statistics/workload/WorkloadStatement.h"

namespace {

using statistics::LocationChoice;
using statistics::RowSet;
using statistics::StatisticsPeriod;

const StatisticsPeriod kMonth{QDate(2024, 2, 1), QDate(2024, 2, 29)};

void say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

// The first run (what the operator waits for after opening the window), the best of three
// after it, and the peak of the program's memory.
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
  std::printf("  %-44s %8d rows  first %6lld ms  then %6lld ms  peak %.0f MiB\n", qPrintable(name), rows,
              static_cast<long long>(first), static_cast<long long>(best), bench::ResidentSize::peakMiB());
  std::fflush(stdout);
}

void execute(const db::Database& database, const QString& statement, const QDate& day, int step) {
  db::Query(database, statement).bind(QStringLiteral(":day"), day).bind(QStringLiteral(":step"), step).exec();
}

// In February and in March, up to the library's today: one book in fifty gets copies, one in
// five hundred is withdrawn; one issue in twenty is checked in, one in two hundred withdrawn,
// one in five hundred bound with the next issue. Two locations; the operator of the library.
void addDocuments(const db::Database& database) {
  for (const auto& [day, step] : {std::pair{QDate(2024, 2, 14), 50}, {QDate(2024, 3, 2), 100}}) {
    execute(database,
            QStringLiteral("INSERT INTO TSRK (Code, BarCode, Name, CFWZ, RKSL, TSJG, RKRQ, JSRM, STATE) "
                           "SELECT Code, BarCode, Name, CASE WHEN ID % 3 = 0 THEN '一楼' ELSE '二楼' END, 2, "
                           "TSJG, :day, '系统管理员', 1 FROM TSDA WHERE ID % :step = 0"),
            day, step);
    execute(database,
            QStringLiteral("INSERT INTO TSZX (TSId, ZXSL, ZXRQ, JSRM, STATE) "
                           "SELECT ID, 1, :day, '系统管理员', 1 FROM TSDA WHERE ID % :step = 7"),
            day, step * 10);
    execute(database,
            QStringLiteral("INSERT INTO QKRK (Code, BarCode, Name, CFWZ, RKSL, QKJG, RKRQ, JSRM, STATE) "
                           "SELECT Code, BarCode, Name, '一楼', 1, 8.5, :day, '系统管理员', 1 FROM QKDA "
                           "WHERE ID % :step = 0"),
            day, step / 5 * 2);
    execute(database,
            QStringLiteral("INSERT INTO QKZX (QKId, ZXSL, ZXRQ, JSRM, STATE) "
                           "SELECT ID, 1, :day, '系统管理员', 1 FROM QKDA WHERE ID % :step = 3"),
            day, step * 4);
    execute(database,
            QStringLiteral("INSERT INTO GKHD (Id, BarCode, RKSL, RKRQ, JSRM, STATE) "
                           "SELECT ID + :step * 1000000, 'V' || BarCode, 1, :day, '系统管理员', 1 FROM QKDA "
                           "WHERE ID % :step = 5"),
            day, step * 10);
    execute(database,
            QStringLiteral("INSERT INTO GKHDMX (DJID, Qkid) SELECT Id, Id - :step * 1000000 FROM GKHD "
                           "WHERE Id > :step * 1000000 AND Id < (:step + 1) * 1000000 AND RKRQ = :day "
                           "UNION ALL SELECT Id, Id - :step * 1000000 + 1 FROM GKHD "
                           "WHERE Id > :step * 1000000 AND Id < (:step + 1) * 1000000 AND RKRQ = :day"),
            day, step * 10);
  }
  database.execute(QStringLiteral("ANALYZE"));
}

// The engine's plan of the statement for the month, as it will run it.
void printPlan(const db::Database& database, const QString& statement) {
  const bool postgres = database.isPostgres();
  if (postgres) database.execute(QStringLiteral("SET LOCAL jit = off"));
  QString text = (postgres ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + statement;
  // EXPLAIN takes no parameters: the values the window binds, written out.
  const auto literal = [](const QString& value) { return QLatin1Char('\'') + value + QLatin1Char('\''); };
  text.replace(QStringLiteral(":start"), literal(kMonth.start.toString(Qt::ISODate)))
      .replace(QStringLiteral(":end"), literal(kMonth.end.toString(Qt::ISODate)))
      .replace(QStringLiteral(":location"), literal(QStringLiteral("一楼")));
  db::Query plan(database, text);
  plan.exec();
  while (plan.next())
    say(QStringLiteral("    ") + (postgres ? plan.value(0).toString() : plan.value(3).toString()));
}

using Read = std::function<bool(RowSet&)>;

void measureRead(const QString& name, const db::Database& database, const QString& statement,
                 const Read& read) {
  printPlan(database, statement);
  RowSet rows;
  measure(name, [&] {
    read(rows);
    return rows.rowCount();
  });
}

void run(const db::Database& database) {
  db::Transaction rolledBack(database);
  say(QStringLiteral("adding a month of documents (rolled back at the end)"));
  addDocuments(database);
  for (const bool periodicals : {false, true}) {
    const statistics::StockChangeKind& kind =
        periodicals ? statistics::periodicalStockChanges() : statistics::bookStockChanges();
    const QString what = periodicals ? QStringLiteral("periodicals") : QStringLiteral("books");
    const statistics::IncreaseStatement increase(database, kind);
    measureRead(QStringLiteral("increase, %1, every location").arg(what), database,
                increase.statementText({}), [&](RowSet& rows) { return increase.run(kMonth, {}, rows); });
    const LocationChoice firstFloor{LocationChoice::Kind::Listed, QStringLiteral("一楼")};
    measureRead(QStringLiteral("increase, %1, one location").arg(what), database,
                increase.statementText(firstFloor),
                [&](RowSet& rows) { return increase.run(kMonth, firstFloor, rows); });
    const statistics::DecreaseStatement decrease(database, kind);
    measureRead(QStringLiteral("decrease, %1").arg(what), database, decrease.statementText(),
                [&](RowSet& rows) { return decrease.run(kMonth, rows); });
  }
  const statistics::WorkloadStatement workload(database);
  measureRead(QStringLiteral("workload"), database, workload.statementText(),
              [&](RowSet& rows) { return workload.run(kMonth, rows); });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (bench::answerHelp(
          application.arguments(),
          QStringLiteral("bench_stockchanges [library options]   (give SQLite a copy of the library)")))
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
