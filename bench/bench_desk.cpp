// The lending desk on a large library (made by LargeLibrary when missing):
//  1. the plan of every desk statement, flagging any that reads a whole table;
//  2. the identification look-ups: a reader by barcode with both loan lists, an item by barcode;
//  3. lend-then-return cycles at one desk through the desk and through the baseline: the same
//     logical work written straight against libpq / sqlite3 (BaselineDesk), the two taking
//     turns cycle by cycle;
//  4. throughput of several desks at once (threads with their own connections) over one desk's,
//     desk and baseline, in rounds whose median ratio is printed.
// Every pass warms up before its clock starts, once every desk has connected.
// The last line is "desk / baseline: R", R the desk's median cycle at one desk over the
// baseline's.
// Options: those of LargeLibrary.h, and --lookups N, --cycles N (timed, per desk and pass),
// --warm-up N (untimed cycles before them), --desks N, --repeats N (rounds of the throughput
// passes).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "BaselineDesk.h"
#include "LargeLibrary.h"
#include "circulation/desk/DeskStatements.h"
#include "circulation/desk/LendingDesk.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace {

using circulation::LendingDeskKind;
namespace statements = circulation::deskStatements;

const char* engineName(const db::Database& database) {
  return database.isPostgres() ? "postgres" : "sqlite";
}

// ------------------------------------------------------------------ plans

// Sample values for the named parameters of the desk statements; a look-up by id is given a
// number (PostgreSQL cannot plan it with a barcode).
QString sampleValue(const QString& name, const QString& statement) {
  if (name == QLatin1String("value") && statement.contains(QLatin1String("ID = :value")))
    return QStringLiteral("123");
  static const QHash<QString, QString> values{{QStringLiteral("text"), QStringLiteral("'D000000123'")},
                                              {QStringLiteral("value"), QStringLiteral("'B0000000123'")},
                                              {QStringLiteral("id"), QStringLiteral("123")},
                                              {QStringLiteral("reader"), QStringLiteral("123")},
                                              {QStringLiteral("item"), QStringLiteral("123")},
                                              {QStringLiteral("limit"), QStringLiteral("3")},
                                              {QStringLiteral("deposit"), QStringLiteral("0")},
                                              {QStringLiteral("fine"), QStringLiteral("0")},
                                              {QStringLiteral("damage"), QStringLiteral("0")},
                                              {QStringLiteral("code"), QStringLiteral("'x'")},
                                              {QStringLiteral("operator"), QStringLiteral("'x'")}};
  return values.value(name, QStringLiteral("'2024-03-05'"));
}

// The plan's lines. PostgreSQL cannot prepare an EXPLAIN, so the statement is prepared by
// name and its plan asked for with sample values; SQLite explains the bound statement.
QStringList planOf(const db::Database& database, const QString& statement) {
  static const QRegularExpression placeholder(QStringLiteral(":([A-Za-z]+)"));
  QStringList names;
  QString text;
  qsizetype last = 0;
  for (auto match = placeholder.globalMatch(statement); match.hasNext();) {
    const auto found = match.next();
    if (!names.contains(found.captured(1))) names << found.captured(1);
    text += statement.mid(last, found.capturedStart() - last);
    text += database.isPostgres() ? QStringLiteral("$%1").arg(names.indexOf(found.captured(1)) + 1)
                                  : found.captured(0);
    last = found.capturedEnd();
  }
  text += statement.mid(last);

  QStringList lines;
  if (database.isPostgres()) {
    database.execute(QStringLiteral("PREPARE bench_plan AS ") + text);
    QStringList values;
    for (const QString& name : names) values << sampleValue(name, statement);
    QSqlQuery query(database.connection());
    query.exec(QStringLiteral("EXPLAIN EXECUTE bench_plan(%1)").arg(values.join(QLatin1Char(','))));
    while (query.next()) lines << query.value(0).toString();
    database.execute(QStringLiteral("DEALLOCATE bench_plan"));
  } else {
    db::Query query(database, QStringLiteral("EXPLAIN QUERY PLAN ") + text);
    for (const QString& name : names) {
      QString value = sampleValue(name, statement);
      if (value.startsWith(QLatin1Char('\''))) value = value.mid(1, value.size() - 2);
      query.bind(QLatin1Char(':') + name, value);
    }
    query.exec();
    while (query.next()) lines << query.value(QStringLiteral("detail")).toString();
  }
  return lines;
}

bool readsWholeTable(const QString& line) {
  // The category table holds a handful of rows: reading it whole is what an index would cost.
  if (line.contains(QLatin1String("readertype"), Qt::CaseInsensitive)) return false;
  const QString trimmed = line.trimmed();
  return trimmed.contains(QLatin1String("Seq Scan")) ||
         (trimmed.startsWith(QLatin1String("SCAN ")) && !trimmed.startsWith(QLatin1String("SCAN CONSTANT")));
}

int checkPlans(const db::Database& database) {
  int wholeTable = 0;
  for (const LendingDeskKind* kind : {&circulation::bookLending(), &circulation::periodicalLending()}) {
    const QList<QPair<QString, QString>> checked{
        {QStringLiteral("reader by barcode"), statements::readersBy(QStringLiteral("BarCode"))},
        {QStringLiteral("reader by number"), statements::readersBy(QStringLiteral("Code"))},
        {QStringLiteral("reader by id"), statements::readersBy(QStringLiteral("ID"))},
        {QStringLiteral("current loans"), statements::loanList(*kind, QStringLiteral("State < 2"))},
        {QStringLiteral("lost items"), statements::loanList(*kind, QStringLiteral("State = 3"))},
        {QStringLiteral("item by barcode"), statements::itemBy(*kind, QStringLiteral("BarCode"))},
        {QStringLiteral("item by number"), statements::itemBy(*kind, QStringLiteral("Code"))},
        {QStringLiteral("item by id"), statements::itemBy(*kind, QStringLiteral("ID"))},
        {QStringLiteral("current loan count"), statements::currentLoanCount(*kind)},
        {QStringLiteral("loan renewals"), statements::currentLoanRenewals(*kind)},
        {QStringLiteral("reader lock"), statements::lockReader(database.dialect())},
        {QStringLiteral("lend a copy"), statements::lendCopy(*kind)},
        {QStringLiteral("renew"), statements::renew(*kind)},
        {QStringLiteral("return"),
         statements::closeLoan(*kind, QStringLiteral("SHPC = :damage, CQFK = :fine"), 2,
                               QStringLiteral("STATE < 2"))},
        {QStringLiteral("lend a reserved copy"), statements::lendReservedCopy(*kind, database.dialect())},
        {QStringLiteral("close a reservation"), statements::closeReservation(*kind, 2)},
        {QStringLiteral("counters"),
         statements::changeCounters(*kind, QStringLiteral("KCZL = coalesce(KCZL, 0) + 1"))},
    };
    for (const auto& [label, statement] : checked) {
      QStringList plan = planOf(database, statement);
      bool bad = std::any_of(plan.begin(), plan.end(), readsWholeTable);
      const char* verdict = bad ? "WHOLE TABLE" : "indexed";
      if (bad && database.isPostgres()) {
        // On a table of a few rows (the periodical tables of a library without periodicals)
        // the planner reads it whole by choice; what matters is that an index path exists.
        database.execute(QStringLiteral("SET enable_seqscan = off"));
        plan = planOf(database, statement);
        database.execute(QStringLiteral("RESET enable_seqscan"));
        bad = std::any_of(plan.begin(), plan.end(), readsWholeTable);
        verdict = bad ? "WHOLE TABLE" : "indexed (few rows: index path when sequential scans are off)";
      }
      // A statement the engine could not explain has no plan to vouch for it.
      if (plan.isEmpty()) {
        bad = true;
        verdict = "NO PLAN";
      }
      wholeTable += bad ? 1 : 0;
      std::printf("%-9s %-6s %-19s %s\n", engineName(database), qPrintable(kind->loanTable),
                  qPrintable(label), verdict);
      for (const QString& line : plan) std::printf("            %s\n", qPrintable(line));
    }
  }
  std::printf("%-9s statements reading a whole table or not explained: %d\n\n", engineName(database),
              wholeTable);
  return wholeTable;
}

// ------------------------------------------------------------------ timing

// The processor time the calling thread has used: the desk's own work on the workstation.
qint64 threadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Timings {
  std::vector<qint64> nanoseconds;
  qint64 wallNanoseconds = 0;
  qint64 cpuNanoseconds = 0;

  void add(qint64 ns) { nanoseconds.push_back(ns); }
  void merge(const Timings& other) {
    nanoseconds.insert(nanoseconds.end(), other.nanoseconds.begin(), other.nanoseconds.end());
    cpuNanoseconds += other.cpuNanoseconds;
  }
  double cpuMsPerItem() const {
    return nanoseconds.empty()
               ? 0
               : static_cast<double>(cpuNanoseconds) / 1e6 / static_cast<double>(nanoseconds.size());
  }
  double percentileMs(double p) {
    if (nanoseconds.empty()) return 0;
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return static_cast<double>(
               nanoseconds[static_cast<size_t>(p * static_cast<double>(nanoseconds.size() - 1))]) /
           1e6;
  }
  double medianMs() { return percentileMs(0.5); }
  double perSecond() const {
    return wallNanoseconds
               ? static_cast<double>(nanoseconds.size()) * 1e9 / static_cast<double>(wallNanoseconds)
               : 0;
  }
};

template <typename Work>
Timings timeEach(int count, Work work) {
  Timings timings;
  QElapsedTimer wall;
  wall.start();
  for (int i = 0; i < count; ++i) {
    const qint64 cpu = threadCpuNanoseconds();
    QElapsedTimer one;
    one.start();
    work(i);
    timings.add(one.nsecsElapsed());
    timings.cpuNanoseconds += threadCpuNanoseconds() - cpu;
  }
  timings.wallNanoseconds = wall.nsecsElapsed();
  return timings;
}

void report(const db::Database& database, const char* what, Timings& timings) {
  std::printf("%-9s %-36s %7zu  median %8.3f ms  p99 %8.3f ms  %9.0f per second  client CPU %.3f ms each\n",
              engineName(database), what, timings.nanoseconds.size(), timings.medianMs(),
              timings.percentileMs(0.99), timings.perSecond(), timings.cpuMsPerItem());
}

class QuietPrompts : public circulation::DeskPrompts {
 public:
  void message(const QString& text) override {
    if (!text.startsWith(QStringLiteral("完成"))) ++unexpected;
  }
  bool askYesNo(const QString&, const QString&) override { return true; }
  int unexpected = 0;
};

circulation::DeskContext benchContext() {
  return {QStringLiteral("基准"), 0.1, bench::libraryToday()};
}

void lookups(const db::Database& database, const bench::LibraryOptions& options, int count) {
  QuietPrompts prompts;
  circulation::LendingDesk desk(database, circulation::bookLending(), &prompts);
  desk.setContext(benchContext());
  const auto pick = [&](quint64 stream, int i, qint64 bound) {
    return 1 + bench::Random(options.size.seed, stream, static_cast<quint64>(i)).below(bound);
  };
  int loansSeen = 0;
  Timings readers = timeEach(count, [&](int i) {
    desk.findReaderByBarCode(bench::readerBarCode(pick(10, i, options.size.readers)));
    loansSeen += static_cast<int>(desk.currentLoans().size() + desk.lostItems().size());
  });
  report(database, "reader scan with both lists", readers);
  Timings items = timeEach(
      count, [&](int i) { desk.findItemByBarCode(bench::bookBarCode(pick(11, i, options.size.books))); });
  report(database, "item scan", items);
  if (options.size.periodicals > 0) {
    circulation::LendingDesk issues(database, circulation::periodicalLending(), &prompts);
    issues.setContext(benchContext());
    Timings periodicals = timeEach(count, [&](int i) {
      issues.findItemByBarCode(bench::issueBarCode(pick(12, i, options.size.periodicals)));
    });
    report(database, "periodical issue scan", periodicals);
  }
  std::printf("%-9s (%d loan rows listed)\n", engineName(database), loansSeen);
}

// ------------------------------------------------------------------ lend-then-return cycles

// A reader of the benchmark's own, allowed as many loans as it likes.
int benchReader(const db::Database& database, int desk) {
  const QString barCode = QStringLiteral("BENCH-%1").arg(desk);
  db::Query found(database, QStringLiteral("SELECT ID FROM Readers WHERE BarCode = :b"));
  const QVariant id = found.bind(QStringLiteral(":b"), barCode).scalar();
  if (!id.isNull()) return id.toInt();
  db::Query category(database,
                     QStringLiteral("INSERT INTO ReaderType (Name, TSTS, TSSL, TSXJCS, QKTS, QKSL, QKXJCS) "
                                    "VALUES ('基准', 30, 30000, 1, 20, 30000, 1) RETURNING ID"));
  const int type = category.scalar().toInt();
  db::Query reader(database, QStringLiteral("INSERT INTO Readers (Code, BarCode, Name, TypeId, State) "
                                            "VALUES (:b, :b2, '基准读者', :t, 0) RETURNING ID"));
  return reader.bind(QStringLiteral(":b"), barCode)
      .bind(QStringLiteral(":b2"), barCode)
      .bind(QStringLiteral(":t"), type)
      .scalar()
      .toInt();
}

// Barcodes of books with a free copy, a desk's own share of the archive. Each pass draws from
// its own `stream`, so no pass finds the pages of its books already cached by another.
QStringList freeBooks(const db::Database& database, const bench::LibraryOptions& options, quint64 stream,
                      int desk, int desks, int count) {
  QStringList books;
  db::Query query(database, QStringLiteral("SELECT BarCode FROM TSDA WHERE ID = :id AND JYSL < KCZL"));
  for (int i = 0; books.size() < count && i < count * 20; ++i) {
    qint64 id =
        1 + bench::Random(options.size.seed, stream, static_cast<quint64>(i)).below(options.size.books);
    id = id - id % desks + desk;
    if (id < 1 || id > options.size.books) continue;
    query.bind(QStringLiteral(":id"), id).exec();
    if (query.next()) books << query.value(0).toString();
  }
  return books;
}

// Every pass starts from the same state of the log: right after a checkpoint PostgreSQL writes
// whole pages on their first change, which a pass run later would otherwise be spared.
void settle(const db::Database& database) {
  try {
    database.execute(database.isPostgres() ? QStringLiteral("CHECKPOINT")
                                           : QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
  } catch (const db::DbError& error) {
    std::printf("%-9s no checkpoint before the pass: %s\n", engineName(database), qPrintable(error.text()));
  }
}

// What each desk of a run is given: its reader, the books it warms up on before the clock
// starts, and the books it is timed on. Each desk has a reader and books of its own; what the
// desks share is what real desks share: the loan number series and the server's log.
struct DeskWork {
  int reader = 0;
  QStringList warmUpBooks;
  QStringList books;
};

using Cycle = std::function<void(const QString&)>;

// Times one cycle; a failed one is counted instead.
void timeCycle(const Cycle& cycle, const QString& book, Timings& timings, std::atomic<int>& failures) {
  const qint64 cpu = threadCpuNanoseconds();
  QElapsedTimer one;
  one.start();
  try {
    cycle(book);
    timings.add(one.nsecsElapsed());
    timings.cpuNanoseconds += threadCpuNanoseconds() - cpu;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    ++failures;
  }
}

// Runs `desks` desks at once, each on a thread with its own connection. `connect` makes a
// desk's cycle (a callable taking a book's barcode) once connected; each desk then runs its
// warm-up cycles, untimed, and the clock starts when every desk has done so. Failures are
// counted, not timed.
template <typename Connect>
Timings onDesks(const std::vector<DeskWork>& work, int desks, std::atomic<int>& failures, Connect connect) {
  std::vector<Timings> each(static_cast<size_t>(desks));
  QElapsedTimer wall;
  std::barrier ready(desks, [&wall]() noexcept { wall.start(); });
  std::vector<std::thread> threads;
  for (int desk = 0; desk < desks; ++desk) {
    threads.emplace_back([&, desk] {
      const DeskWork& mine = work[static_cast<size_t>(desk)];
      Cycle cycle;
      try {
        cycle = connect(desk, mine.reader);
      } catch (const std::exception& error) {
        std::fprintf(stderr, "desk %d cannot connect: %s\n", desk, error.what());
        ++failures;
      }
      Timings untimed;
      if (cycle)
        for (const QString& book : mine.warmUpBooks) timeCycle(cycle, book, untimed, failures);
      ready.arrive_and_wait();
      if (!cycle) return;
      for (const QString& book : mine.books)
        timeCycle(cycle, book, each[static_cast<size_t>(desk)], failures);
    });
  }
  for (auto& thread : threads) thread.join();
  Timings all;
  for (const Timings& one : each) all.merge(one);
  all.wallNanoseconds = wall.nsecsElapsed();
  return all;
}

// The desk's cycle: the item scanned, lent, the list shown, the loan returned, the list shown.
Cycle deskCycle(const bench::LibraryOptions& options, int desk, std::atomic<int>& failures) {
  struct Desk {
    explicit Desk(const db::Database& connection)
        : database(connection), desk(database, circulation::bookLending(), &prompts) {}
    db::Database database;
    QuietPrompts prompts;
    circulation::LendingDesk desk;
  };
  auto state = std::make_shared<Desk>(bench::connectLibrary(options));
  state->desk.setContext(benchContext());
  state->desk.findReaderByBarCode(QStringLiteral("BENCH-%1").arg(desk));
  if (!state->desk.hasReader()) throw std::runtime_error("the benchmark's reader is missing");
  return [state, &failures](const QString& book) {
    circulation::LendingDesk& lendingDesk = state->desk;
    const int before = state->prompts.unexpected;
    lendingDesk.findItemByBarCode(book);
    lendingDesk.lend(QString(), QDate());
    const auto loans = lendingDesk.currentLoans();
    if (!loans.isEmpty()) lendingDesk.returnLoan(loans.first().id, QString(), QString());
    lendingDesk.currentLoans();
    if (state->prompts.unexpected != before || loans.size() != 1) ++failures;
  };
}

Cycle baselineCycle(const bench::LibraryOptions& options, int reader) {
  std::shared_ptr<bench::BaselineDesk> baseline = bench::BaselineDesk::connect(options, reader);
  return [baseline](const QString& book) { baseline->lendAndReturn(book); };
}

struct CycleResult {
  Timings desk;
  Timings baseline;
  int failures = 0;
};

// The work of `desks` desks, each drawing its books from `stream`: `warmUp` books, then `count`.
std::vector<DeskWork> deskWork(const db::Database& database, const bench::LibraryOptions& options,
                               quint64 stream, int desks, int warmUp, int count) {
  std::vector<DeskWork> each(static_cast<size_t>(desks));
  for (int desk = 0; desk < desks; ++desk) {
    DeskWork& work = each[static_cast<size_t>(desk)];
    work.reader = benchReader(database, desk);
    work.books = freeBooks(database, options, stream, desk, desks, warmUp + count);
    work.warmUpBooks = work.books.mid(0, warmUp);
    work.books = work.books.mid(warmUp);
  }
  return each;
}

void report(const db::Database& database, int desks, CycleResult& result) {
  const QByteArray label = QStringLiteral("lend+return, %1 desk(s), desk").arg(desks).toUtf8();
  const QByteArray baselineLabel = QStringLiteral("lend+return, %1 desk(s), baseline").arg(desks).toUtf8();
  report(database, label.constData(), result.desk);
  report(database, baselineLabel.constData(), result.baseline);
  std::printf("%-9s %d desk(s): failures %d\n\n", engineName(database), desks, result.failures);
}

// One desk beside one baseline, both connected before the clock starts, taking turns cycle by
// cycle and each going first every other time: the disk's quick and slow moments fall on both
// alike, which two passes one after the other cannot promise.
CycleResult alternating(const db::Database& database, const bench::LibraryOptions& options, int warmUp,
                        int count) {
  const DeskWork desk = deskWork(database, options, 20, 1, warmUp, count).front();
  const DeskWork baseline = deskWork(database, options, 21, 1, warmUp, count).front();
  std::atomic<int> failures = 0;
  const Cycle deskTurn = deskCycle(options, 0, failures);
  const Cycle baselineTurn = baselineCycle(options, baseline.reader);
  CycleResult result;
  Timings untimed;
  for (qsizetype turn = 0; turn < std::min(desk.warmUpBooks.size(), baseline.warmUpBooks.size()); ++turn) {
    timeCycle(deskTurn, desk.warmUpBooks.at(turn), untimed, failures);
    timeCycle(baselineTurn, baseline.warmUpBooks.at(turn), untimed, failures);
  }
  settle(database);
  const qsizetype turns = std::min(desk.books.size(), baseline.books.size());
  for (qsizetype turn = 0; turn < turns; ++turn) {
    const auto deskGoes = [&] { timeCycle(deskTurn, desk.books.at(turn), result.desk, failures); };
    const auto baselineGoes = [&] {
      timeCycle(baselineTurn, baseline.books.at(turn), result.baseline, failures);
    };
    if (turn % 2 == 0) {
      deskGoes();
      baselineGoes();
    } else {
      baselineGoes();
      deskGoes();
    }
  }
  for (Timings* timings : {&result.desk, &result.baseline})
    for (const qint64 ns : timings->nanoseconds) timings->wallNanoseconds += ns;
  result.failures = failures;
  report(database, 1, result);
  return result;
}

// The load average over the last minute: other work on the machine shows in it.
double loadAverage() {
  double load = 0;
  if (FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(file, "%lf", &load) != 1) load = 0;
    std::fclose(file);
  }
  return load;
}

// A pass of `desks` desks at once after a checkpoint: `stream` picks their books.
Timings pass(const db::Database& database, const bench::LibraryOptions& options, bool baseline, int desks,
             quint64 stream, int warmUp, int count, std::atomic<int>& failures) {
  const std::vector<DeskWork> work = deskWork(database, options, stream, desks, warmUp, count);
  settle(database);
  if (baseline)
    return onDesks(work, desks, failures, [&](int, int reader) { return baselineCycle(options, reader); });
  return onDesks(work, desks, failures, [&](int desk, int) { return deskCycle(options, desk, failures); });
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Throughput of `desks` desks at once over one desk's, desk and baseline alike, `repeats` times.
// Each round runs one desk, one baseline, the desks, the baselines, so a round's four passes
// fall within the same minutes; the ratios of a round are taken within it, and the median
// over the rounds is printed last. Failures of every pass are counted.
void scaling(const db::Database& database, const bench::LibraryOptions& options, int warmUp, int count,
             int desks, int repeats) {
  std::vector<double> deskRatios;
  std::vector<double> baselineRatios;
  std::atomic<int> failures = 0;
  for (int round = 0; round < repeats; ++round) {
    const quint64 streams = 100 + 4 * static_cast<quint64>(round);
    const double load = loadAverage();
    Timings oneDesk = pass(database, options, false, 1, streams, warmUp, count, failures);
    Timings oneBaseline = pass(database, options, true, 1, streams + 1, warmUp, count, failures);
    Timings manyDesks = pass(database, options, false, desks, streams + 2, warmUp, count, failures);
    Timings manyBaselines = pass(database, options, true, desks, streams + 3, warmUp, count, failures);
    const auto ratio = [](const Timings& many, const Timings& one) {
      return one.perSecond() > 0 ? many.perSecond() / one.perSecond() : 0.0;
    };
    deskRatios.push_back(ratio(manyDesks, oneDesk));
    baselineRatios.push_back(ratio(manyBaselines, oneBaseline));
    std::printf(
        "%-9s round %d (load %.1f): desk %.0f/s at 1, %.0f/s at %d (median %.2f ms, p99 %.2f ms, CPU %.2f "
        "ms): "
        "%.2fx; baseline %.0f/s at 1, %.0f/s at %d (median %.2f ms, p99 %.2f ms, CPU %.2f ms): %.2fx\n",
        engineName(database), round + 1, load, oneDesk.perSecond(), manyDesks.perSecond(), desks,
        manyDesks.medianMs(), manyDesks.percentileMs(0.99), manyDesks.cpuMsPerItem(), deskRatios.back(),
        oneBaseline.perSecond(), manyBaselines.perSecond(), desks, manyBaselines.medianMs(),
        manyBaselines.percentileMs(0.99), manyBaselines.cpuMsPerItem(), baselineRatios.back());
    std::fflush(stdout);
  }
  std::printf(
      "%-9s %d desks / 1 desk throughput, median of %d rounds: desk %.2f, baseline %.2f; failures %d\n",
      engineName(database), desks, repeats, median(deskRatios), median(baselineRatios), failures.load());
}

int intOption(const QStringList& rest, const QString& name, int fallback) {
  const qsizetype at = rest.indexOf(name);
  return at >= 0 && at + 1 < rest.size() ? rest.at(at + 1).toInt() : fallback;
}

QString journalMode(const db::Database& database) {
  if (database.isPostgres()) return {};
  QSqlQuery query(database.connection());
  query.exec(QStringLiteral("PRAGMA journal_mode"));
  QString mode = query.next() ? query.value(0).toString() : QString();
  query.exec(QStringLiteral("PRAGMA synchronous"));
  return mode + QStringLiteral(", synchronous ") + (query.next() ? query.value(0).toString() : QString());
}

QString durability(const db::Database& database) {
  if (!database.isPostgres()) return QStringLiteral("journal ") + journalMode(database);
  QSqlQuery query(database.connection());
  QStringList settings;
  for (const char* name : {"fsync", "synchronous_commit"}) {
    query.exec(QStringLiteral("SHOW %1").arg(QLatin1String(name)));
    settings << QStringLiteral("%1 %2").arg(QLatin1String(name),
                                            query.next() ? query.value(0).toString() : "?");
  }
  return settings.join(QStringLiteral(", "));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (bench::answerHelp(application.arguments(),
                        QStringLiteral("bench_desk [library options] [--lookups N] [--cycles N] [--warm-up "
                                       "N] [--desks N] [--repeats N]")))
    return 0;
  const bench::LibraryOptions options = bench::parseLibraryOptions(application.arguments());
  const int lookupCount = intOption(options.rest, QStringLiteral("--lookups"), 2000);
  const int cycleCount = intOption(options.rest, QStringLiteral("--cycles"), 1000);
  const int warmUp = intOption(options.rest, QStringLiteral("--warm-up"), 100);
  const int desks = intOption(options.rest, QStringLiteral("--desks"), 8);
  const int repeats = intOption(options.rest, QStringLiteral("--repeats"), 5);
  try {
    const db::Database database = bench::openLibrary(
        options, [](const QString& line) { std::printf("%s\n", qPrintable(line)), std::fflush(stdout); });
    // As a desk connects: the generator's own connection may have run with faster settings.
    std::printf("%-9s %s\n\n", engineName(database), qPrintable(durability(bench::connectLibrary(options))));
    const int wholeTable = checkPlans(database);
    lookups(database, options, lookupCount);
    std::printf("\n");
    CycleResult one = alternating(database, options, warmUp, cycleCount);
    if (desks > 1) scaling(database, options, warmUp, cycleCount, desks, repeats);
    const double baselineMedian = one.baseline.medianMs();
    std::printf("desk / baseline: %.2f\n", baselineMedian > 0 ? one.desk.medianMs() / baselineMedian : 0.0);
    return wholeTable == 0 ? 0 : 2;
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
