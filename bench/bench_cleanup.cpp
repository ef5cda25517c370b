// The history cleanup on a large library (made by LargeLibrary when missing) while a desk on
// another connection lends and returns books: how long the cleanup takes, statement by
// statement, and how long the desk waits at the longest. The cleanup deletes for real: give
// SQLite a copy of the library, or PostgreSQL a database made for the run.
// Options: those of LargeLibrary.h, and --cutoff yyyy-MM-dd (the first of the month two years
// before the library's today).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "LargeLibrary.h"
#include "admin/cleanup/DataCleanup.h"
#include "circulation/desk/LendingDesk.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace {

// What the desk would have shown other than its own success messages: its failures.
class QuietPrompts : public circulation::DeskPrompts {
 public:
  // Only texts that do not begin with 完成 are kept; runDesk moves them into the run's failures
  // after each cycle and clears this list.
  void message(const QString& text) override {
    if (!text.startsWith(QStringLiteral("完成"))) failures << text;
  }
  // Every question is answered yes, so the desk never waits on an operator.
  bool askYesNo(const QString&, const QString&) override { return true; }
  QStringList failures;
};

// This one value serves as both the Code and the BarCode of the benchmark's reader.
const QString kReaderBarCode = QStringLiteral("BENCH-CLEANUP");

// A reader of the benchmark's own, allowed as many loans as it likes.
void addBenchReader(const db::Database& database) {
  // An existing reader with this bar code is reused, so a second run on the same library adds no
  // duplicate.
  db::Query found(database, QStringLiteral("SELECT ID FROM Readers WHERE BarCode = :b"));
  if (!found.bind(QStringLiteral(":b"), kReaderBarCode).scalar().isNull()) return;
  // RETURNING ID hands back the new type's Id, which the reader row then takes as its TypeId.
  const int type =
      db::Query(database,
                QStringLiteral("INSERT INTO ReaderType (Name, TSTS, TSSL, TSXJCS, QKTS, QKSL, QKXJCS) "
                               "VALUES ('清理基准', 30, 30000, 1, 20, 30000, 1) RETURNING ID"))
          .scalar()
          .toInt();
  db::Query(database, QStringLiteral("INSERT INTO Readers (Code, BarCode, Name, TypeId, State) "
                                     "VALUES (:b, :b2, '清理基准读者', :t, 0)"))
      .bind(QStringLiteral(":b"), kReaderBarCode)
      .bind(QStringLiteral(":b2"), kReaderBarCode)
      .bind(QStringLiteral(":t"), type)
      .exec();
}

// Books with a free copy, spread over the archive.
QStringList freeBooks(const db::Database& database, const bench::LibraryOptions& options, int count) {
  QStringList books;
  // The JYSL < KCZL condition keeps only the books the comment above calls free.
  db::Query query(database, QStringLiteral("SELECT BarCode FROM TSDA WHERE ID = :id AND JYSL < KCZL"));
  // At most twenty draws per wanted book, so the list can come back shorter than asked: 200 wanted
  // allows 4,000 tries. The fixed stream 77 and the seed give the same picks each run, and
  // below(books) + 1 gives ids from 1 to the book count.
  for (int i = 0; books.size() < count && i < count * 20; ++i) {
    query
        .bind(QStringLiteral(":id"),
              1 + bench::Random(options.size.seed, 77, quint64(i)).below(options.size.books))
        .exec();
    if (query.next()) books << query.value(0).toString();
  }
  return books;
}

// The desk's lend-then-return cycles, each timed, from when it is ready until told to stop.
struct DeskRun {
  // The desk sets this after its 20th cycle, so the cleanup starts against a warmed-up desk; the
  // catch in main also sets it.
  std::atomic<bool> ready{false};
  std::atomic<bool> stop{false};
  // main sets this only while clearHistory runs.
  std::atomic<bool> cleaning{false};
  // Only the desk thread writes the two lists, and main reads them after the join.
  std::vector<double> during;  // milliseconds, cycles that overlapped the cleanup
  std::vector<double> outside;
  double longestStep = 0;  // milliseconds, one desk operation
  QStringList failures;
};

// Times one desk operation.
template <typename Operation>
void timed(double& longest, Operation operation) {
  QElapsedTimer timer;
  timer.start();
  operation();
  // nsecsElapsed / 1e6 keeps fractions of a millisecond, which elapsed() would drop.
  longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
}

void runDesk(const bench::LibraryOptions& options, const QStringList& books, DeskRun& run) {
  // The desk runs on its own connection, apart from the cleaner's, so any waiting between the two
  // shows up in its timings.
  const db::Database database = bench::connectLibrary(options);
  QuietPrompts prompts;
  circulation::LendingDesk desk(database, circulation::bookLending(), &prompts);
  desk.setContext({QStringLiteral("基准"), 0.1, bench::libraryToday()});
  desk.findReaderByBarCode(kReaderBarCode);
  for (int i = 0; !run.stop; ++i) {
    if (i == 20) run.ready = true;
    const bool overlapped = run.cleaning;
    QElapsedTimer timer;
    timer.start();
    try {
      // The free books are used in turn, wrapping at the end of the list.
      timed(run.longestStep, [&] { desk.findItemByBarCode(books.at(i % books.size())); });
      timed(run.longestStep, [&] { desk.lend(QString(), QDate()); });
      QList<circulation::LoanRow> loans;
      timed(run.longestStep, [&] { loans = desk.currentLoans(); });
      // Only the first current loan is returned, which is normally the one just made.
      if (!loans.isEmpty())
        timed(run.longestStep, [&] { desk.returnLoan(loans.first().id, QString(), QString()); });
    } catch (const db::DbError& error) {
      run.failures << error.text();
    }
    run.failures << prompts.failures;
    prompts.failures.clear();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    (overlapped || run.cleaning ? run.during : run.outside).push_back(ms);
  }
  run.ready = true;
}

// The argument is a copy, so sorting leaves the caller's list alone. For an even count this takes
// the upper middle: {1, 2, 3, 4} gives index 2, which is 3. An empty list gives 0.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double longest(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (bench::answerHelp(
          application.arguments(),
          QStringLiteral(
              "bench_cleanup [library options] [--cutoff yyyy-MM-dd]   (deletes history: give it a copy)")))
    return 0;
  const bench::LibraryOptions options = bench::parseLibraryOptions(application.arguments());
  const QDate today = bench::libraryToday();
  // The day is set to 1, so the cut-off falls on the first of the month, two years back.
  QDate cutoff(today.year() - 2, today.month(), 1);
  // --cutoff counts only when a value follows it.
  if (const qsizetype at = options.rest.indexOf(QStringLiteral("--cutoff"));
      at >= 0 && at + 1 < options.rest.size())
    cutoff = QDate::fromString(options.rest.at(at + 1), Qt::ISODate);
  try {
    const db::Database database = bench::openLibrary(
        options, [](const QString& line) { std::printf("%s\n", qPrintable(line)), std::fflush(stdout); });
    const char* engine = database.isPostgres() ? "postgres" : "sqlite";
    addBenchReader(database);
    const QStringList books = freeBooks(database, options, 200);
    const qint64 loansBefore =
        db::Query(database, QStringLiteral("SELECT count(*) FROM TSJYJL")).scalar().toLongLong();

    DeskRun run;
    // If the desk throws, ready is still set so the wait below ends.
    std::thread deskThread([&] {
      try {
        runDesk(options, books, run);
      } catch (const db::DbError& error) {
        std::fprintf(stderr, "the desk stopped: %s\n", qPrintable(error.text()));
        run.ready = true;
      }
    });
    while (!run.ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The extra second gathers outside cycles before the cleanup begins.
    std::this_thread::sleep_for(std::chrono::seconds(1));

    const db::Database cleaner = bench::connectLibrary(options);
    QElapsedTimer whole;
    QElapsedTimer step;
    std::vector<double> steps;
    // The flag is raised just before the clock starts, so cycles already in flight count as
    // during.
    run.cleaning = true;
    whole.start();
    step.start();
    // The callback runs after each statement and records the seconds since the last one; its int
    // argument goes unused.
    admin::DataCleanup::clearHistory(cleaner, cutoff, today, [&](int) {
      steps.push_back(double(step.nsecsElapsed()) / 1e9);
      step.restart();
    });
    const double seconds = double(whole.nsecsElapsed()) / 1e9;
    run.cleaning = false;
    // One more second of outside cycles after the cleanup, then the desk is stopped.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    run.stop = true;
    // The join must come before the report, because the desk thread writes run's lists until it
    // ends.
    deskThread.join();

    const qint64 loansAfter =
        db::Query(database, QStringLiteral("SELECT count(*) FROM TSJYJL")).scalar().toLongLong();
    std::printf("%-9s cut-off %s: %lld of %lld book loans deleted\n", engine,
                qPrintable(cutoff.toString(Qt::ISODate)), loansBefore - loansAfter, loansBefore);
    QStringList perStep;
    for (double s : steps) perStep << QString::number(s, 'f', 2);
    std::printf("%-9s statements (s): %s\n", engine, qPrintable(perStep.join(QLatin1Char(' '))));
    std::printf("%-9s cleanup with commit: %.2f s\n", engine, seconds);
    std::printf("%-9s desk cycles outside the cleanup: %zu, median %.1f ms, longest %.1f ms\n", engine,
                run.outside.size(), median(run.outside), longest(run.outside));
    std::printf("%-9s desk cycles during the cleanup: %zu, median %.1f ms, longest %.1f ms\n", engine,
                run.during.size(), median(run.during), longest(run.during));
    std::printf("%-9s desk's longest wait (one operation): %.1f ms\n", engine, run.longestStep);
    // The count is taken before duplicates are removed, so it is the total, while the list shows
    // each distinct text once.
    const qsizetype failed = run.failures.size();
    run.failures.removeDuplicates();
    std::printf("%-9s desk failures: %lld %s\n", engine, static_cast<long long>(failed),
                qPrintable(run.failures.join(QStringLiteral("; "))));
    // Exit code 2 reports desk failures, and 1 reports an error in the main thread.
    return run.failures.isEmpty() ? 0 : 2;
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
}
