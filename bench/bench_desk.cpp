// The lending desk on a large library (made by LargeLibrary when missing):
//  1. the plan of every desk statement, flagging any that reads a whole table;
//  2. the identification look-ups: a reader by barcode with both loan lists, an item by barcode;
//  3. lend-then-return cycles at one desk and at several desks at once (threads with their own
//     connections), beside the shortest hand-written transactions writing the same rows.
// Options: those of LargeLibrary.h, and --lookups N, --cycles N (per desk), --desks N.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "LargeLibrary.h"
#include "circulation/desk/DeskStatements.h"
#include "circulation/desk/LendingDesk.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

using circulation::LendingDeskKind;
namespace statements = circulation::deskStatements;

const char* engineName(const db::Database& database) {
  return database.isPostgres() ? "postgres" : "sqlite";
}

// ------------------------------------------------------------------ plans

// Sample values for the named parameters of the desk statements.
QString sampleValue(const QString& name) {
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
    for (const QString& name : names) values << sampleValue(name);
    QSqlQuery query(database.connection());
    query.exec(QStringLiteral("EXPLAIN EXECUTE bench_plan(%1)").arg(values.join(QLatin1Char(','))));
    while (query.next()) lines << query.value(0).toString();
    database.execute(QStringLiteral("DEALLOCATE bench_plan"));
  } else {
    db::Query query(database, QStringLiteral("EXPLAIN QUERY PLAN ") + text);
    for (const QString& name : names) {
      QString value = sampleValue(name);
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
      wholeTable += bad ? 1 : 0;
      std::printf("%-9s %-6s %-19s %s\n", engineName(database), qPrintable(kind->loanTable),
                  qPrintable(label), verdict);
      for (const QString& line : plan) std::printf("            %s\n", qPrintable(line));
    }
  }
  std::printf("%-9s statements reading a whole table: %d\n\n", engineName(database), wholeTable);
  return wholeTable;
}

// ------------------------------------------------------------------ timing

struct Timings {
  std::vector<qint64> nanoseconds;
  qint64 wallNanoseconds = 0;

  void add(qint64 ns) { nanoseconds.push_back(ns); }
  void merge(const Timings& other) {
    nanoseconds.insert(nanoseconds.end(), other.nanoseconds.begin(), other.nanoseconds.end());
  }
  double percentileMs(double p) {
    if (nanoseconds.empty()) return 0;
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return static_cast<double>(
               nanoseconds[static_cast<size_t>(p * static_cast<double>(nanoseconds.size() - 1))]) /
           1e6;
  }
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
    QElapsedTimer one;
    one.start();
    work(i);
    timings.add(one.nsecsElapsed());
  }
  timings.wallNanoseconds = wall.nsecsElapsed();
  return timings;
}

void report(const db::Database& database, const char* what, Timings timings) {
  std::printf("%-9s %-34s %7zu  median %8.3f ms  p90 %8.3f ms  %9.0f per second\n", engineName(database),
              what, timings.nanoseconds.size(), timings.percentileMs(0.5), timings.percentileMs(0.9),
              timings.perSecond());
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
  report(database, "reader by barcode with both lists", timeEach(count, [&](int i) {
           desk.findReaderByBarCode(bench::readerBarCode(pick(10, i, options.size.readers)));
           loansSeen += static_cast<int>(desk.currentLoans().size() + desk.lostItems().size());
         }));
  report(database, "item by barcode", timeEach(count, [&](int i) {
           desk.findItemByBarCode(bench::bookBarCode(pick(11, i, options.size.books)));
         }));
  if (options.size.periodicals > 0) {
    circulation::LendingDesk issues(database, circulation::periodicalLending(), &prompts);
    issues.setContext(benchContext());
    report(database, "periodical issue by barcode", timeEach(count, [&](int i) {
             issues.findItemByBarCode(bench::issueBarCode(pick(12, i, options.size.periodicals)));
           }));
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

// Books with a free copy, a desk's own share of the archive.
std::vector<std::pair<int, QString>> freeBooks(const db::Database& database,
                                               const bench::LibraryOptions& options, int desk, int desks,
                                               int count) {
  std::vector<std::pair<int, QString>> books;
  db::Query query(database, QStringLiteral("SELECT ID, BarCode FROM TSDA WHERE ID = :id AND JYSL < KCZL"));
  for (int i = 0; static_cast<int>(books.size()) < count && i < count * 20; ++i) {
    qint64 id = 1 + bench::Random(options.size.seed, 20, static_cast<quint64>(i)).below(options.size.books);
    id = id - id % desks + desk;
    if (id < 1 || id > options.size.books) continue;
    query.bind(QStringLiteral(":id"), id).exec();
    if (query.next()) books.emplace_back(query.value(0).toInt(), query.value(1).toString());
  }
  return books;
}

Timings deskCycles(const db::Database& database, const bench::LibraryOptions& options, int desk, int desks,
                   int count, int& unexpected) {
  QuietPrompts prompts;
  circulation::LendingDesk lendingDesk(database, circulation::bookLending(), &prompts);
  lendingDesk.setContext(benchContext());
  lendingDesk.findReaderByBarCode(QStringLiteral("BENCH-%1").arg(desk));
  const auto books = freeBooks(database, options, desk, desks, count);
  Timings timings = timeEach(static_cast<int>(books.size()), [&](int i) {
    lendingDesk.findItemByBarCode(books[static_cast<size_t>(i)].second);
    lendingDesk.lend(QString(), QDate());
    const auto loans = lendingDesk.currentLoans();
    if (!loans.isEmpty()) lendingDesk.returnLoan(loans.first().id, QString(), QString());
    lendingDesk.currentLoans();
  });
  unexpected += prompts.unexpected;
  return timings;
}

// The same rows by the shortest transactions: insert the loan and count it; close it and
// count it back.
Timings plainCycles(const db::Database& database, const bench::LibraryOptions& options, int desk, int desks,
                    int count, int reader) {
  const auto books = freeBooks(database, options, desk, desks, count);
  const QDate today = bench::libraryToday();
  return timeEach(static_cast<int>(books.size()), [&](int i) {
    const int book = books[static_cast<size_t>(i)].first;
    int loan = 0;
    {
      db::Transaction transaction(database);
      db::Query insert(
          database,
          QStringLiteral("INSERT INTO TSJYJL (Code, JYRQ, JYJBR, TSID, ReaderId, JYYJ, YHRQ, STATE) "
                         "VALUES ('P', :d, 'p', :b, :r, 0, :due, 0) RETURNING Id"));
      loan = insert.bind(QStringLiteral(":d"), today)
                 .bind(QStringLiteral(":b"), book)
                 .bind(QStringLiteral(":r"), reader)
                 .bind(QStringLiteral(":due"), today.addDays(30))
                 .scalar()
                 .toInt();
      insert.raw().finish();
      db::Query(database, QStringLiteral("UPDATE TSDA SET JYSL = JYSL + 1, JYCS = JYCS + 1 WHERE ID = :b"))
          .bind(QStringLiteral(":b"), book)
          .exec();
      transaction.commit();
    }
    db::Transaction transaction(database);
    db::Query(database, QStringLiteral("UPDATE TSJYJL SET GHRQ = :d, GHJBR = 'p', STATE = 2 WHERE Id = :l"))
        .bind(QStringLiteral(":d"), today)
        .bind(QStringLiteral(":l"), loan)
        .exec();
    db::Query(database, QStringLiteral("UPDATE TSDA SET JYSL = JYSL - 1 WHERE ID = :b"))
        .bind(QStringLiteral(":b"), book)
        .exec();
    transaction.commit();
  });
}

template <typename Run>
Timings onDesks(const bench::LibraryOptions& options, int desks, Run run) {
  std::vector<Timings> each(static_cast<size_t>(desks));
  QElapsedTimer wall;
  wall.start();
  std::vector<std::thread> threads;
  for (int desk = 0; desk < desks; ++desk) {
    threads.emplace_back([&, desk] {
      try {
        const db::Database connection = bench::connectLibrary(options);
        each[static_cast<size_t>(desk)] = run(connection, desk);
      } catch (const db::DbError& error) {
        std::fprintf(stderr, "desk %d: %s\n", desk, qPrintable(error.text()));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  Timings all;
  for (const Timings& one : each) all.merge(one);
  all.wallNanoseconds = wall.nsecsElapsed();
  return all;
}

void cycles(const db::Database& database, const bench::LibraryOptions& options, int count, int desks) {
  std::vector<int> readers;
  for (int desk = 0; desk < desks; ++desk) readers.push_back(benchReader(database, desk));
  for (const int deskCount : {1, desks}) {
    int unexpected = 0;
    Timings viaDesk = onDesks(options, deskCount, [&](const db::Database& connection, int desk) {
      return deskCycles(connection, options, desk, deskCount, count, unexpected);
    });
    Timings plain = onDesks(options, deskCount, [&](const db::Database& connection, int desk) {
      return plainCycles(connection, options, desk, deskCount, count, readers[static_cast<size_t>(desk)]);
    });
    const QByteArray label = QStringLiteral("lend+return, %1 desk(s), desk").arg(deskCount).toUtf8();
    const QByteArray plainLabel = QStringLiteral("lend+return, %1 desk(s), plain").arg(deskCount).toUtf8();
    const double deskRate = viaDesk.perSecond();
    const double plainRate = plain.perSecond();
    report(database, label.constData(), viaDesk);
    report(database, plainLabel.constData(), plain);
    std::printf("%-9s plain / desk throughput: %.2f   (messages other than success: %d)\n\n",
                engineName(database), deskRate > 0 ? plainRate / deskRate : 0.0, unexpected);
  }
}

int intOption(const QStringList& rest, const QString& name, int fallback) {
  const qsizetype at = rest.indexOf(name);
  return at >= 0 && at + 1 < rest.size() ? rest.at(at + 1).toInt() : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const bench::LibraryOptions options = bench::parseLibraryOptions(application.arguments());
  const int lookupCount = intOption(options.rest, QStringLiteral("--lookups"), 2000);
  const int cycleCount = intOption(options.rest, QStringLiteral("--cycles"), 1000);
  const int desks = intOption(options.rest, QStringLiteral("--desks"), 8);
  try {
    const db::Database database = bench::openLibrary(
        options, [](const QString& line) { std::printf("%s\n", qPrintable(line)), std::fflush(stdout); });
    const int wholeTable = checkPlans(database);
    lookups(database, options, lookupCount);
    std::printf("\n");
    cycles(database, options, cycleCount, desks);
    return wholeTable == 0 ? 0 : 2;
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
}
