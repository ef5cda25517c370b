// The book composite statement window on a large library, February 2024: the class counts,
// then the detail of the root class (every book) and of a class in the middle of the tree
// (100,000 books under 10 leaves) as the window shows it: until its first rows show and until
// every row is in, beside the same result by one plain statement in the engine (until its first
// row and whole). A library without classes has them added and its books filed first; a month
// of accessions and withdrawals is added once as well (this writes to the library: give SQLite
// a copy). Options: those of LargeLibrary.h.
//
//   build/release/bench/bench_statistics --engine sqlite --file copy-of-large.db
//   build/release/bench/bench_statistics --engine postgres --database library_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "BookClasses.h"
#include "LargeLibrary.h"
#include "ResidentSize.h"
#include "platform/Clock.h"
#include "platform/batch/RawResult.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompt.h"
#include "shell/ProgramValues.h"
#include "statistics/composite/ClassCounts.h"
#include "statistics/composite/CompositeStatement.h"
#include "statistics/windows/CompositeForm.h"

namespace {

using statistics::CompositeForm;
using statistics::StatisticsPeriod;

constexpr int kRuns = 3;
const QString kMiddleClass = QStringLiteral("0005");
const QString kLeafClass = QStringLiteral("000501");

void say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

// Until the first rows show and until every row is in, in ms.
struct Timing {
  qint64 shown = 0;  // the window made and shown
  qint64 firstRows = -1;
  qint64 whole = 0;
  int rows = 0;
};

// The first run, then the best of the others.
struct Runs {
  Timing first;
  Timing best;
  void add(const Timing& timing, int run) {
    if (run == 0) first = best = timing;
    best.shown = std::min(best.shown, timing.shown);
    best.firstRows = std::min(best.firstRows, timing.firstRows);
    best.whole = std::min(best.whole, timing.whole);
  }
};

// One month of accessions (one book in fifty gets copies in February 2024) and withdrawals
// (one in five hundred loses one), and as many again up to the library's today; once.
void addDocuments(const db::Database& database) {
  const QDate firstDay(2024, 2, 14);
  db::Query present(database, QStringLiteral("SELECT count(*) FROM TSRK WHERE RKRQ = ?"));
  if (present.add(db::dateParameter(database.dialect(), firstDay)).scalar().toLongLong() > 0) return;
  db::Transaction transaction(database);
  for (const auto& [day, step] : {std::pair{firstDay, 50}, {QDate(2024, 3, 2), 100}}) {
    db::Query(database, QStringLiteral("INSERT INTO TSRK (BarCode, RKSL, RKRQ, STATE) "
                                       "SELECT BarCode, 2, ?, 1 FROM TSDA WHERE ID % ? = 0"))
        .add(db::dateParameter(database.dialect(), day))
        .add(step)
        .exec();
    db::Query(database, QStringLiteral("INSERT INTO TSZX (TSId, ZXSL, ZXRQ, STATE) "
                                       "SELECT ID, 1, ?, 1 FROM TSDA WHERE ID % ? = 7"))
        .add(db::dateParameter(database.dialect(), day))
        .add(step * 10)
        .exec();
  }
  transaction.commit();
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
  db::Transaction transaction(database);
  if (postgres) {
    database.execute(QStringLiteral("SET LOCAL jit = off"));
    database.execute(QStringLiteral("SET LOCAL work_mem = '128MB'"));
  }
  for (const QString& statement : statements) {
    // The items are read in the class index's order, as the run asks for it.
    if (postgres && statement == statements.last())
      database.execute(QStringLiteral("SET LOCAL enable_sort = off"));
    say(QStringLiteral("    -- ") + statement.left(90));
    db::Query plan(database, (postgres ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) +
                                 withValues(statement, period, classKey));
    plan.exec();
    while (plan.next())
      say(QStringLiteral("    ") + (postgres ? plan.value(0).toString() : plan.value(3).toString()));
  }
}

// The detail of one class in one statement, as a person fluent in the engine's SQL writes it:
// the sums grouped once (SQLite kept off the item index for the loans), joined to the items of
// the class in their order.
QString plainStatement(const db::Database& database) {
  // The unary plus keeps SQLite from grouping the loans along the item index.
  const QString loanItem = database.isPostgres() ? QStringLiteral("TSID") : QStringLiteral("+TSID");
  return QStringLiteral(
             "WITH l AS (SELECT TSID AS id, "
             "SUM(CASE WHEN JYRQ >= :start AND JYRQ <= :end THEN 1 ELSE 0 END) AS lentIn, "
             "SUM(CASE WHEN JYRQ > :end THEN 1 ELSE 0 END) AS lentAfter, "
             "SUM(CASE WHEN STATE = 3 AND GHRQ >= :start AND GHRQ <= :end THEN 1 ELSE 0 END) AS lostIn, "
             "SUM(CASE WHEN STATE = 3 AND GHRQ > :end THEN 1 ELSE 0 END) AS lostAfter, "
             "SUM(CASE WHEN STATE IN (2, 4) AND GHRQ >= :start AND GHRQ <= :end THEN 1 ELSE 0 END) "
             "AS returnedIn, "
             "SUM(CASE WHEN STATE IN (2, 4) AND GHRQ > :end THEN 1 ELSE 0 END) AS returnedAfter "
             "FROM TSJYJL WHERE (JYRQ >= :firstDay OR GHRQ >= :firstDay) GROUP BY %1), "
             "r AS (SELECT BarCode, SUM(CASE WHEN RKRQ <= :end THEN RKSL ELSE 0 END) AS addedIn, "
             "SUM(CASE WHEN RKRQ > :end THEN RKSL ELSE 0 END) AS addedAfter "
             "FROM TSRK WHERE STATE = 1 AND RKRQ >= :firstDay GROUP BY BarCode), "
             "z AS (SELECT TSId, SUM(CASE WHEN ZXRQ <= :end THEN ZXSL ELSE 0 END) AS outIn, "
             "SUM(CASE WHEN ZXRQ > :end THEN ZXSL ELSE 0 END) AS outAfter "
             "FROM TSZX WHERE STATE = 1 AND ZXRQ >= :firstDay GROUP BY TSId), "
             "f AS (SELECT a.Id, a.Code, a.BarCode, a.Name, a.ISBN, a.TypeCode, "
             "'[' || o.Code || ']' || o.Name AS typeName, COALESCE(r.addedIn, 0) AS addedIn, "
             "COALESCE(z.outIn, 0) AS outIn, COALESCE(l.lentIn, 0) AS lentIn, "
             "COALESCE(l.lostIn, 0) AS lostIn, COALESCE(l.returnedIn, 0) AS returnedIn, "
             "COALESCE(a.KCZL, 0) - COALESCE(r.addedAfter, 0) + COALESCE(z.outAfter, 0) "
             "+ COALESCE(l.lostAfter, 0) AS closingStock, "
             "COALESCE(a.JYSL, 0) - COALESCE(l.lentAfter, 0) + COALESCE(l.returnedAfter, 0) "
             "+ COALESCE(l.lostAfter, 0) AS closingLoans "
             "FROM TSDA a JOIN BookTypeDetail o ON o.LvCode = a.TypeCode "
             "LEFT JOIN l ON l.id = a.Id LEFT JOIN r ON r.BarCode = a.BarCode "
             "LEFT JOIN z ON z.TSId = a.Id WHERE a.TypeCode >= :low AND a.TypeCode < :high) "
             "SELECT Id, Code, BarCode, Name, ISBN, typeName, "
             "closingStock - addedIn + outIn + lostIn, closingLoans - lentIn + returnedIn + lostIn, "
             "addedIn, lostIn, outIn, lentIn, returnedIn, closingStock, closingLoans "
             "FROM f ORDER BY TypeCode, BarCode, Id")
      .arg(loanItem);
}

// The plain statement read to its end, every row handed over and none looked at.
Timing runPlain(const db::Database& database, const StatisticsPeriod& period, const QString& classKey) {
  QElapsedTimer timer;
  timer.start();
  db::Transaction transaction(database);
  if (database.isPostgres()) {
    database.execute(QStringLiteral("SET LOCAL jit = off"));
    database.execute(QStringLiteral("SET LOCAL work_mem = '128MB'"));
  }
  db::Query query(database, plainStatement(database));
  query.bind(QStringLiteral(":start"), period.start)
      .bind(QStringLiteral(":end"), period.end)
      .bind(QStringLiteral(":firstDay"), period.firstDayRead())
      .bind(QStringLiteral(":low"), classKey)
      .bind(QStringLiteral(":high"), classKey + QLatin1Char('~'));
  query.exec();
  platform::RawResult result(query.raw());
  Timing timing;
  while (result.next())
    if (++timing.rows == 1) timing.firstRows = timer.elapsed();
  transaction.commit();
  timing.whole = timer.elapsed();
  return timing;
}

// From the moment `timer` started until the window's detail shows rows and until its read has
// ended.
Timing waitForDetail(const CompositeForm& window, const QElapsedTimer& timer) {
  Timing timing;
  const statistics::StatisticsRows& detail = window.detail();
  const auto seen = [&] {
    if (timing.firstRows < 0 && detail.rowCount() > 0) timing.firstRows = timer.elapsed();
  };
  const QMetaObject::Connection inserted = QObject::connect(&detail, &QAbstractItemModel::rowsInserted, seen);
  const QMetaObject::Connection reset = QObject::connect(&detail, &QAbstractItemModel::modelReset, seen);
  while (window.isReading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QObject::disconnect(inserted);
  QObject::disconnect(reset);
  timing.whole = timer.elapsed();
  timing.rows = detail.rowCount();
  return timing;
}

// Chooses a class in the tree as a click does; the time until the detail shows and is whole.
Timing chooseClass(CompositeForm& window, const QString& code) {
  QTreeWidget* tree = window.classTree();
  QTreeWidgetItem* chosen = nullptr;
  for (QTreeWidgetItemIterator item(tree); *item && !chosen; ++item)
    if ((*item)->text(0).startsWith(QStringLiteral("[C%1]").arg(code.mid(2)))) chosen = *item;
  if (!chosen) throw db::DbError(QStringLiteral("no class %1").arg(code));
  QElapsedTimer timer;
  timer.start();
  tree->setCurrentItem(chosen);
  return waitForDetail(window, timer);
}

void report(const QString& what, const Runs& window, const Runs& plain) {
  const auto ratio = [](qint64 a, qint64 b) { return b > 0 ? double(a) / double(b) : 0.0; };
  std::printf("  %-34s %8d rows  first rows shown %6lld ms (best %6lld)  whole %6lld ms (best %6lld)\n",
              qPrintable(what), window.first.rows, static_cast<long long>(window.first.firstRows),
              static_cast<long long>(window.best.firstRows), static_cast<long long>(window.first.whole),
              static_cast<long long>(window.best.whole));
  std::printf("  %-34s %8d rows  first row         %6lld ms (best %6lld)  whole %6lld ms (best %6lld)\n",
              "  plain SQL, the same result", plain.first.rows, static_cast<long long>(plain.first.firstRows),
              static_cast<long long>(plain.best.firstRows), static_cast<long long>(plain.first.whole),
              static_cast<long long>(plain.best.whole));
  std::printf("  %-34s whole / plain SQL whole: %.2f (best runs)   peak %.0f MiB\n", "",
              ratio(window.best.whole, plain.best.whole), bench::ResidentSize::peakMiB());
  if (window.first.shown > 0)
    std::printf("  %-34s the window stood after %lld ms (best %lld)\n", "",
                static_cast<long long>(window.first.shown), static_cast<long long>(window.best.shown));
  std::fflush(stdout);
}

void run(const db::Database& database) {
  QElapsedTimer setUp;
  setUp.start();
  if (bench::fileBooksInClasses(database)) say(QStringLiteral("classes added, books filed (not timed)"));
  addDocuments(database);
  say(QStringLiteral("set up in %1 ms (not timed)").arg(setUp.elapsed()));
  // The window opens on the month before: February 2024.
  platform::setWorkstationTodayForTesting(bench::libraryToday());
  const StatisticsPeriod month{QDate(2024, 2, 1), QDate(2024, 2, 29)};

  QElapsedTimer timer;
  timer.start();
  const QList<statistics::ClassCount> counts = statistics::bookClassCounts(database, {});
  say(QStringLiteral("  class counts (all locations): %1 classes in %2 ms")
          .arg(counts.size())
          .arg(timer.elapsed()));

  const statistics::CompositeStatement statement(database, statistics::bookComposite());
  for (const QString& classKey : {QStringLiteral("00"), kMiddleClass}) {
    say(QStringLiteral("  the plans of class %1").arg(classKey));
    printPlans(database, statement.statementTexts({}, classKey), month, classKey);
  }

  shell::ProgramValues values;
  values.database = database;
  Runs root, middle, plainRoot, plainMiddle;
  for (int run = 0; run < kRuns; ++run) {
    bench::ResidentSize::resetPeak();
    timer.restart();
    // The window opens on the root.
    auto window = std::make_unique<CompositeForm>(values, statistics::bookCompositeForm());
    window->resize(1024, 768);
    window->show();
    const qint64 shown = timer.elapsed();
    Timing opening = waitForDetail(*window, timer);
    opening.shown = shown;
    root.add(opening, run);
    chooseClass(*window, kLeafClass);
    middle.add(chooseClass(*window, kMiddleClass), run);
    window.reset();
    plainRoot.add(runPlain(database, month, QStringLiteral("00")), run);
    plainMiddle.add(runPlain(database, month, kMiddleClass), run);
  }
  report(QStringLiteral("the root (every book)"), root, plainRoot);
  report(QStringLiteral("a middle class (%1)").arg(kMiddleClass), middle, plainMiddle);
  for (const platform::ShownPrompt& prompt : platform::Prompt::takeShown())
    say(QStringLiteral("  shown: ") + prompt.text);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (bench::answerHelp(
          application.arguments(),
          QStringLiteral("bench_statistics [library options]   (give SQLite a copy of the library)")))
    return 0;
  platform::Prompt::scriptAnswers({});  // a failure is printed, not shown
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
