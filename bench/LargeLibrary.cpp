/*
 * Generates a benchmark library from a seed and guards its reuse. Every value comes from a Random
 * built from the seed, a stream per kind of row and the row's index, so any row's draws can be
 * repeated alone. countPlans repeats each loan and reservation plan to settle the item counters
 * before addItems writes the archive, and addLoans repeats them again to write the loans with the
 * settled states. generateLibrary writes categories, readers, periodical classes, then books and
 * issues with their loans and reservations through BulkInserter. openLibrary stamps a size mark
 * last, and connectLibrary accepts a library only when its mark matches the sizes asked for.
 */
#include "LargeLibrary.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QVariantList>
#include <cstdio>
#include <vector>

#include "platform/db/BulkInsert.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "schema/DatabaseCreator.h"
#include "support/TestDatabase.h"

namespace bench {

namespace {

// Each stream enters the seed mix beside the row index, giving each kind of row its own sequence
// of draws.
enum Stream : quint64 {
  kReaders = 1,
  kBooks = 2,
  kLoans = 3,
  kIssues = 4,
  kIssueLoans = 5,
  kIssueReservations = 6
};

// Books or periodical issues: their archive, loans, reservations and their own random streams.
struct Holdings {
  bool periodicals = false;
  qint64 items = 0;
  qint64 loans = 0;
  qint64 reservations = 0;
  quint64 itemStream = kBooks;
  quint64 loanStream = kLoans;
  // Books keep 0 here and 0 reservations, so no reservation plan is ever drawn for them.
  quint64 reservationStream = 0;
  QString archive;
  QString loanTable;
  QString reservationTable;
  QString itemColumn;
};

Holdings booksOf(const LibrarySize& size) {
  return {.periodicals = false,
          .items = size.books,
          .loans = size.loans,
          .itemStream = kBooks,
          .loanStream = kLoans,
          .archive = QStringLiteral("TSDA"),
          .loanTable = QStringLiteral("TSJYJL"),
          .reservationTable = QStringLiteral("TSYYJL"),
          .itemColumn = QStringLiteral("TSID")};
}

Holdings issuesOf(const LibrarySize& size) {
  return {.periodicals = true,
          .items = size.periodicals,
          .loans = size.periodicalLoans,
          .reservations = size.periodicalReservations,
          .itemStream = kIssues,
          .loanStream = kIssueLoans,
          .reservationStream = kIssueReservations,
          .archive = QStringLiteral("QKDA"),
          .loanTable = QStringLiteral("QKJYJL"),
          .reservationTable = QStringLiteral("QKYYJL"),
          .itemColumn = QStringLiteral("QKID")};
}

// The periodical classes the issues are filed under, "[code]name" in QKDA.TypeName.
constexpr int kPeriodicalClasses = 40;

// Two digits, zero-padded: 1 gives "01", 40 gives "40".
QString periodicalClassCode(qint64 n) {
  return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Writes rows in big transactions through the program's bulk path: one prepared statement
// stepped a row at a time on SQLite, COPY on PostgreSQL.
class BulkInserter {
 public:
  BulkInserter(const db::Database& database, const QString& table, const QStringList& columns)
      : database_(database), table_(table), columns_(columns) {
    // The constructor always sets the batch size by engine, so the member's initial 1 is never
    // used.
    rowsPerTransaction_ = database.isPostgres() ? 100000 : 200000;
  }
  void add(const QVariantList& row) {
    // The transaction and bulk insert are opened on the first row after each commit, so an
    // inserter given no rows opens neither.
    if (!transaction_) {
      transaction_ = std::make_unique<db::Transaction>(database_);
      insert_ = std::make_unique<db::BulkInsert>(database_, table_, columns_, kRowsPerSend);
    }
    insert_->add(row);
    // On PostgreSQL the 100000th row commits, and the next row opens a fresh transaction and
    // insert.
    if (++inTransaction_ >= rowsPerTransaction_) commit();
  }

  // Writes what is left; without it the last rows are rolled back.
  void finish() { commit(); }

 private:
  static constexpr int kRowsPerSend = 2000;

  void commit() {
    if (!transaction_) return;
    // Pending rows are flushed and the insert dropped before the transaction commits, so the last
    // rows land inside it.
    insert_->flush();
    insert_.reset();
    transaction_->commit();
    transaction_.reset();
    inTransaction_ = 0;
  }

  db::Database database_;
  QString table_;
  QStringList columns_;
  int rowsPerTransaction_ = 1;
  std::unique_ptr<db::BulkInsert> insert_;
  std::unique_ptr<db::Transaction> transaction_;
  int inTransaction_ = 0;
};

// One loan as the generator decides it; the same for the counting pass and the writing pass.
struct LoanPlan {
  qint64 reader = 0;
  qint64 book = 0;
  int state = 2;
  int lentDaysAgo = 0;
  int renewals = 0;
};

// The Random is rebuilt from seed, loan stream and index, so countPlans and addLoans get the same
// plan for the same index. The order of the draws (reader, book, kind, days) fixes every plan, so
// reordering them changes what the generator makes.
LoanPlan planLoan(const LibrarySize& size, const Holdings& holdings, qint64 index) {
  Random random(size.seed, holdings.loanStream, static_cast<quint64>(index));
  LoanPlan plan;
  plan.reader = 1 + random.below(size.readers);
  plan.book = 1 + random.below(holdings.items);
  const qint64 kind = random.below(100);
  // kind 0–3 gives state 0 (4 in 100), 4–5 gives 1, 6 gives 3, 7 gives 4, and 8–99 gives 2 (92 in
  // 100).
  plan.state = kind < 4 ? 0 : kind < 6 ? 1 : kind < 7 ? 3 : kind < 8 ? 4 : 2;
  plan.lentDaysAgo =
      plan.state < 2 ? static_cast<int>(random.below(60)) : static_cast<int>(random.below(1095));
  // Only state 1 carries a renewal, exactly one.
  plan.renewals = plan.state == 1 ? 1 : 0;
  return plan;
}

// One reservation: open (0) for a fifth, turned into a loan (1) for half, cancelled (2) for the
// rest; open ones are recent.
struct ReservationPlan {
  qint64 reader = 0;
  qint64 item = 0;
  int state = 2;
  int reservedDaysAgo = 0;
  int daysToLoan = 0;
};

ReservationPlan planReservation(const LibrarySize& size, const Holdings& holdings, qint64 index) {
  Random random(size.seed, holdings.reservationStream, static_cast<quint64>(index));
  ReservationPlan plan;
  plan.reader = 1 + random.below(size.readers);
  plan.item = 1 + random.below(holdings.items);
  const qint64 kind = random.below(100);
  // kind 0–19 is open, 20–69 turned into a loan, 70–99 cancelled.
  plan.state = kind < 20 ? 0 : kind < 70 ? 1 : 2;
  // Open reservations are 0 to 29 days old, the others 30 to 1094.
  plan.reservedDaysAgo = static_cast<int>(plan.state == 0 ? random.below(30) : 30 + random.below(1065));
  // The loan date always falls 1 to 14 days after the reservation.
  plan.daysToLoan = static_cast<int>(1 + random.below(14));
  return plan;
}

// What the loans and reservations leave on each item (index 0 unused): the counters JYSL,
// YYSL and JYCS of its archive row.
struct ItemCounters {
  std::vector<quint16> lent;
  std::vector<quint16> reserved;
  std::vector<quint32> timesLent;
};

// Copies held are 1 to 5, from the first draw of the item's own stream; a fresh Random on each
// call gives the same count however often it is asked.
int copiesHeld(const LibrarySize& size, const Holdings& holdings, qint64 item) {
  return 1 + static_cast<int>(Random(size.seed, holdings.itemStream, static_cast<quint64>(item)).below(5));
}

QVariant dateValue(const db::Database& database, const QDate& date) {
  return db::dateParameter(database.dialect(), date);
}

// A null typed as integer, for columns left empty.
QVariant nullInt() {
  return QVariant(QMetaType(QMetaType::Int));
}

// Categories 1 (installed) to 5: loan days, items and renewals for books and periodicals alike.
void addCategories(const db::Database& database) {
  // Each rule is loan days, items and renewals, written alike to the book and periodical columns
  // of categories 2 to 5.
  const int rules[][3] = {{30, 5, 2}, {60, 10, 3}, {15, 2, 0}, {30, 3, 1}};
  int id = 2;
  for (const auto& rule : rules) {
    db::Query query(
        database, QStringLiteral("INSERT INTO ReaderType (ID, Name, TSTS, TSSL, QKTS, QKSL, TSXJCS, QKXJCS) "
                                 "VALUES (:id, :name, :d, :n, :qd, :qn, :r, :qr)"));
    query.bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":name"), QStringLiteral("读者类别%1").arg(id))
        .bind(QStringLiteral(":d"), rule[0])
        .bind(QStringLiteral(":n"), rule[1])
        .bind(QStringLiteral(":qd"), rule[0])
        .bind(QStringLiteral(":qn"), rule[1])
        .bind(QStringLiteral(":r"), rule[2])
        .bind(QStringLiteral(":qr"), rule[2])
        .exec();
    ++id;
  }
}

void addReaders(const db::Database& database, const LibrarySize& size, const QDate& today) {
  BulkInserter rows(
      database, QStringLiteral("Readers"),
      {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("BarCode"), QStringLiteral("TypeId"),
       QStringLiteral("Name"), QStringLiteral("Sex"), QStringLiteral("GZDW"), QStringLiteral("BZRQ"),
       QStringLiteral("EndRQ"), QStringLiteral("YJJE"), QStringLiteral("TSCS"), QStringLiteral("QKCS"),
       QStringLiteral("State")});
  for (qint64 n = 1; n <= size.readers; ++n) {
    Random random(size.seed, kReaders, static_cast<quint64>(n));
    const qint64 stateRoll = random.below(100);
    // 95 in 100 readers get state 0; the rest get a state from 1 to 4.
    const int state = stateRoll < 95 ? 0 : static_cast<int>(1 + random.below(4));
    // Issued up to 1999 days ago; EndRQ is three years after the issue date.
    const QDate issued = today.addDays(-random.below(2000));
    // TypeId 1 to 5 matches the five categories; reader 12 gets Code "R00000012".
    rows.add({n, QStringLiteral("R%1").arg(n, 8, 10, QLatin1Char('0')), readerBarCode(n), 1 + random.below(5),
              QStringLiteral("读者%1").arg(n), random.below(2) ? QStringLiteral("男") : QStringLiteral("女"),
              QStringLiteral("单位%1").arg(random.below(500)), dateValue(database, issued),
              dateValue(database, issued.addYears(3)), 100.0, 0, 0, state});
  }
  rows.finish();
}

void addPeriodicalClasses(const db::Database& database) {
  BulkInserter rows(database, QStringLiteral("BookType"), {QStringLiteral("Code"), QStringLiteral("Name")});
  for (int n = 1; n <= kPeriodicalClasses; ++n)
    rows.add({periodicalClassCode(n), QStringLiteral("期刊类") + periodicalClassCode(n)});
  rows.finish();
}

void addItems(const db::Database& database, const LibrarySize& size, const Holdings& holdings,
              const ItemCounters& counters, const QDate& today) {
  const QStringList bookColumns{QStringLiteral("ISBN"), QStringLiteral("TypeCode"), QStringLiteral("ZZMC"),
                                QStringLiteral("TSJG")};
  const QStringList issueColumns{QStringLiteral("ISSN"), QStringLiteral("TypeName"), QStringLiteral("QKND"),
                                 QStringLiteral("QKQH")};
  BulkInserter rows(database, holdings.archive,
                    QStringList{QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("BarCode"),
                                QStringLiteral("Name"), QStringLiteral("CBSMC"), QStringLiteral("RKRQ"),
                                QStringLiteral("KCZL"), QStringLiteral("JYSL"), QStringLiteral("YYSL"),
                                QStringLiteral("JYCS"), QStringLiteral("STATE")} +
                        (holdings.periodicals ? issueColumns : bookColumns));
  for (qint64 n = 1; n <= holdings.items; ++n) {
    Random random(size.seed, holdings.itemStream, static_cast<quint64>(n));
    const int held = copiesHeld(size, holdings, n);
    random.next();  // the draw copiesHeld used
    // Values follow the column list: ID, Code ("T000000012" for book 12), BarCode, Name,
    // publisher, RKRQ up to 3649 days back, copies, the three counters and STATE 0.
    QVariantList row{n,
                     QStringLiteral("%1%2")
                         .arg(holdings.periodicals ? QLatin1Char('Q') : QLatin1Char('T'))
                         .arg(n, 9, 10, QLatin1Char('0')),
                     holdings.periodicals ? issueBarCode(n) : bookBarCode(n),
                     QStringLiteral("%1%2")
                         .arg(holdings.periodicals ? QStringLiteral("期刊") : QStringLiteral("图书"))
                         .arg(n),
                     QStringLiteral("出版社%1").arg(random.below(800)),
                     dateValue(database, today.addDays(-random.below(3650))),
                     held,
                     counters.lent[static_cast<size_t>(n)],
                     counters.reserved[static_cast<size_t>(n)],
                     counters.timesLent[static_cast<size_t>(n)],
                     0};
    if (holdings.periodicals)
      row << QStringLiteral("%1-%2")
                 .arg(random.below(9000) + 1000)
                 .arg(random.below(10000), 4, 10, QLatin1Char('0'))
          << QStringLiteral("[%1]期刊类%1").arg(periodicalClassCode(1 + random.below(kPeriodicalClasses)))
          << QString::number(2015 + random.below(10)) << QString::number(1 + random.below(12));
    else
      row << QStringLiteral("978%1").arg(random.below(10000000000LL), 10, 10, QLatin1Char('0'))
          << QStringLiteral("%1").arg(random.below(22) + 1, 2, 10, QLatin1Char('0'))
          << QStringLiteral("作者%1").arg(random.below(50000)) << static_cast<double>(10 + random.below(90));
    rows.add(row);
  }
  rows.finish();
}

void addLoans(const db::Database& database, const LibrarySize& size, const Holdings& holdings,
              const std::vector<int>& state, const QDate& today) {
  BulkInserter rows(
      database, holdings.loanTable,
      {QStringLiteral("Id"), QStringLiteral("Code"), QStringLiteral("JYRQ"), QStringLiteral("JYJBR"),
       holdings.itemColumn, QStringLiteral("ReaderId"), QStringLiteral("JYYJ"), QStringLiteral("YHRQ"),
       QStringLiteral("GHRQ"), QStringLiteral("GHJBR"), QStringLiteral("CQFK"), QStringLiteral("YQCS"),
       QStringLiteral("STATE")});
  // Open loans get the return date built from an invalid QDate.
  const QVariant noDate = dateValue(database, QDate());
  const QVariant operatorName = QStringLiteral("系统管理员");
  for (qint64 i = 0; i < holdings.loans; ++i) {
    const LoanPlan plan = planLoan(size, holdings, i);
    // The state comes from countPlans, not from the plan, so a current plan whose item had no copy
    // left is written closed.
    const int loanState = state[static_cast<size_t>(i)];
    const QDate lentOn = today.addDays(-plan.lentDaysAgo);
    // Thirty days per loan period: a loan renewed once is due 60 days after lending.
    const QDate due = lentOn.addDays(30 * (1 + plan.renewals));
    const bool closed = loanState >= 2;
    // Closed after the smaller of lentDaysAgo and 1 + i % 40 days, so never after today. Example:
    // lent 10 days ago with i 45 closes after 6 days; lent 3 days ago with i 79 closes today.
    const QDate closedOn = lentOn.addDays(qMin<qint64>(plan.lentDaysAgo, 1 + (i % 40)));
    rows.add({i + 1, QStringLiteral("L%1").arg(i + 1, 10, 10, QLatin1Char('0')), dateValue(database, lentOn),
              operatorName, plan.book, plan.reader, 0.0, dateValue(database, due),
              closed ? dateValue(database, closedOn) : noDate,
              closed ? operatorName : QVariant(QMetaType(QMetaType::QString)),
              loanState == 2 || loanState == 4 ? QVariant(0.0) : QVariant(QMetaType(QMetaType::Double)),
              plan.renewals ? QVariant(plan.renewals) : nullInt(), loanState});
  }
  rows.finish();
}

void addReservations(const db::Database& database, const LibrarySize& size, const Holdings& holdings,
                     const QDate& today) {
  BulkInserter rows(
      database, holdings.reservationTable,
      {QStringLiteral("Id"), QStringLiteral("Code"), QStringLiteral("YYRQ"), QStringLiteral("YYJBR"),
       holdings.itemColumn, QStringLiteral("ReaderId"), QStringLiteral("JYRQ"), QStringLiteral("State")});
  const QVariant operatorName = QStringLiteral("系统管理员");
  for (qint64 i = 0; i < holdings.reservations; ++i) {
    const ReservationPlan plan = planReservation(size, holdings, i);
    const QDate reservedOn = today.addDays(-plan.reservedDaysAgo);
    rows.add({i + 1, QStringLiteral("Y%1").arg(i + 1, 10, 10, QLatin1Char('0')),
              dateValue(database, reservedOn), operatorName, plan.item, plan.reader,
              dateValue(database, reservedOn.addDays(plan.daysToLoan)), plan.state});
  }
  rows.finish();
}

// First pass over the plans: which loans stay current, so that no item lends more copies than
// it holds, and how many reservations each item has open. A lost copy is left in the holdings
// and a found one never counted twice.
ItemCounters countPlans(const LibrarySize& size, const Holdings& holdings, std::vector<int>& loanStates) {
  // One slot more than the items so each vector is indexed by item ID; slot 0 stays 0.
  const auto items = static_cast<size_t>(holdings.items + 1);
  ItemCounters counters{std::vector<quint16>(items, 0), std::vector<quint16>(items, 0),
                        std::vector<quint32>(items, 0)};
  // Every loan starts as state 2, and the loop below overwrites each one.
  loanStates.assign(static_cast<size_t>(holdings.loans), 2);
  for (qint64 i = 0; i < holdings.loans; ++i) {
    const LoanPlan plan = planLoan(size, holdings, i);
    const auto item = static_cast<size_t>(plan.book);
    // timesLent counts every plan for the item, including those turned closed.
    ++counters.timesLent[item];
    int state = plan.state;
    // Loans are settled in index order: with 2 copies, the third current plan for that item is
    // turned into state 2.
    if (state < 2 && counters.lent[item] >= copiesHeld(size, holdings, plan.book)) state = 2;
    if (state < 2) ++counters.lent[item];
    loanStates[static_cast<size_t>(i)] = state;
  }
  for (qint64 i = 0; i < holdings.reservations; ++i) {
    const ReservationPlan plan = planReservation(size, holdings, i);
    // Only open reservations count toward YYSL.
    if (plan.state == 0) ++counters.reserved[static_cast<size_t>(plan.item)];
  }
  return counters;
}

// Runs the work and then reports its time to one decimal, e.g. "categories: 0.4 s"; work that
// throws is not reported.
void timed(const std::function<void(const QString&)>& progress, const QString& what,
           const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  progress(
      QStringLiteral("%1: %2 s").arg(what).arg(static_cast<double>(timer.elapsed()) / 1000.0, 0, 'f', 1));
}

}  // namespace

Random::Random(quint64 seed, quint64 stream, quint64 index)
    : state_(seed ^ (stream * 0x9E3779B97F4A7C15ULL) ^ (index * 0xD1B54A32D192ED03ULL)) {}

// splitmix64: the same numbers on every platform.
quint64 Random::next() {
  // The state advances on every call, so successive draws from one Random differ in sequence.
  quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

QDate libraryToday() {
  // A fixed day keeps the generated dates and the desk's dates the same from run to run.
  return QDate(2024, 3, 5);
}

QString readerBarCode(qint64 n) {
  // Reader 42 gives "D000000042".
  return QStringLiteral("D%1").arg(n, 9, 10, QLatin1Char('0'));
}

QString bookBarCode(qint64 n) {
  // Book 42 gives "B0000000042".
  return QStringLiteral("B%1").arg(n, 10, 10, QLatin1Char('0'));
}

QString issueBarCode(qint64 n) {
  return QStringLiteral("Q%1").arg(n, 10, 10, QLatin1Char('0'));
}

void generateLibrary(const db::Database& database, const LibrarySize& size, const QDate& today,
                     const std::function<void(const QString&)>& progress) {
  // During generation SQLite keeps its journal in memory, skips syncing, and uses a negative
  // cache_size, which SQLite reads as kibibytes (about 1 GB).
  if (database.dialect() == db::Dialect::Sqlite) {
    database.execute(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    database.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    database.execute(QStringLiteral("PRAGMA cache_size = -1000000"));
  }
  timed(progress, QStringLiteral("categories"), [&] { addCategories(database); });
  timed(progress, QStringLiteral("%1 readers").arg(size.readers), [&] { addReaders(database, size, today); });
  timed(progress, QStringLiteral("periodical classes"), [&] { addPeriodicalClasses(database); });
  // For books, then issues, countPlans runs first, because addItems needs its counters and
  // addLoans its loan states.
  for (const Holdings& holdings : {booksOf(size), issuesOf(size)}) {
    std::vector<int> loanStates;
    const ItemCounters counters = countPlans(size, holdings, loanStates);
    timed(progress, QStringLiteral("%1 %2").arg(holdings.items).arg(holdings.archive),
          [&] { addItems(database, size, holdings, counters, today); });
    timed(progress, QStringLiteral("%1 %2").arg(holdings.loans).arg(holdings.loanTable),
          [&] { addLoans(database, size, holdings, loanStates, today); });
    // Books have no reservations, so only the issues write a reservation table.
    if (holdings.reservations > 0)
      timed(progress, QStringLiteral("%1 %2").arg(holdings.reservations).arg(holdings.reservationTable),
            [&] { addReservations(database, size, holdings, today); });
  }
  timed(progress, QStringLiteral("statistics"), [&] {
    if (database.isPostgres()) {
      // Rows were written with explicit IDs, so each serial sequence is moved up to the table's
      // largest Id, keeping later inserts without an ID clear of them.
      for (const char* table : {"ReaderType", "Readers", "TSDA", "TSJYJL", "QKDA", "QKJYJL", "QKYYJL"})
        database.execute(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), "
                                        "(SELECT max(Id) FROM %1))")
                             .arg(QLatin1String(table)));
    }
    database.execute(QStringLiteral("ANALYZE"));
  });
}

LibraryOptions parseLibraryOptions(const QStringList& arguments) {
  LibraryOptions options;
  // Index 0, the program name, is skipped. A known option takes the next argument as its value,
  // and a value missing at the end is empty (a size of 0); an unknown argument goes to rest and
  // takes no value.
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& name = arguments.at(i);
    const QString value = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
    if (name == QLatin1String("--engine"))
      options.engine = value == QLatin1String("postgres") ? db::Dialect::Postgres : db::Dialect::Sqlite;
    else if (name == QLatin1String("--file"))
      options.file = value;
    else if (name == QLatin1String("--database"))
      options.database = value;
    else if (name == QLatin1String("--books"))
      options.size.books = value.toLongLong();
    else if (name == QLatin1String("--readers"))
      options.size.readers = value.toLongLong();
    else if (name == QLatin1String("--loans"))
      options.size.loans = value.toLongLong();
    else if (name == QLatin1String("--periodicals"))
      options.size.periodicals = value.toLongLong();
    else if (name == QLatin1String("--periodical-loans"))
      options.size.periodicalLoans = value.toLongLong();
    else if (name == QLatin1String("--periodical-reservations"))
      options.size.periodicalReservations = value.toLongLong();
    else if (name == QLatin1String("--seed"))
      options.size.seed = value.toULongLong();
    else {
      options.rest << name;
      continue;
    }
    ++i;
  }
  return options;
}

bool answerHelp(const QStringList& arguments, const QString& usage, bool libraryOptions) {
  // The help flags are looked for anywhere in the arguments, including argument 0.
  if (!arguments.contains(QLatin1String("--help")) && !arguments.contains(QLatin1String("-h"))) return false;
  std::printf("usage: %s\n", qPrintable(usage));
  if (libraryOptions)
    std::printf(
        "\nThe library (generated from the seed when missing; a half-built one is refused):\n"
        "  --engine sqlite|postgres   default sqlite\n"
        "  --file PATH                SQLite file, default large-library.db\n"
        "  --database NAME            PostgreSQL database on the server LIBRARY_TEST_PG_* name,\n"
        "                             default library_bench\n"
        "  --books N --readers N --loans N --periodicals N --periodical-loans N\n"
        "  --periodical-reservations N --seed N   a library made with other sizes is refused\n");
  return true;
}

namespace {

// What a library was generated with. Changing what the generator makes changes the version, so
// that a library made by an older generator is never taken for a new one.
constexpr int kGeneratorVersion = 2;
const QString completePrefix = QStringLiteral("complete benchmark library");

QString sizeText(const LibrarySize& size) {
  // This exact text is the PostgreSQL mark: any change in a size, the seed or the generator
  // version changes it.
  return QStringLiteral(
             "%1 (generator %2): %3 books, %4 readers, %5 loans, %6 periodicals, %7 periodical loans, "
             "%8 periodical reservations, seed %9")
      .arg(completePrefix)
      .arg(kGeneratorVersion)
      .arg(size.books)
      .arg(size.readers)
      .arg(size.loans)
      .arg(size.periodicals)
      .arg(size.periodicalLoans)
      .arg(size.periodicalReservations)
      .arg(size.seed);
}

// SQLite keeps a whole number only: the sizes' text hashed (FNV-1a) to a positive one.
int sizeMark(const LibrarySize& size) {
  quint32 hash = 2166136261U;
  for (const char byte : sizeText(size).toUtf8()) hash = (hash ^ static_cast<quint8>(byte)) * 16777619U;
  // The remainder plus 1 lies in 1 to 2147483646, never 0, SQLite's default user_version of an
  // unmarked file.
  return static_cast<int>(hash % 2147483646U) + 1;
}

// Written last by the generation, so that a library an interrupted run left is never reused.
void markComplete(const db::Database& database, const LibrarySize& size) {
  if (database.isPostgres())
    database.execute(QStringLiteral("DO $$ BEGIN EXECUTE format('COMMENT ON DATABASE %I IS %L', "
                                    "current_database(), '%1'); END $$")
                         .arg(sizeText(size)));
  else
    database.execute(QStringLiteral("PRAGMA user_version = %1").arg(sizeMark(size)));
}

// The library's mark: the sizes' text (PostgreSQL) or their hash (SQLite); empty or 0 while
// the generation has not finished.
QVariant markOf(const db::Database& database) {
  if (database.isPostgres())
    return db::Query(database, QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM pg_database "
                                              "WHERE datname = current_database()"))
        .scalar();
  return db::Query(database, QStringLiteral("PRAGMA user_version")).scalar();
}

db::Database completeOrRefused(db::Database database, const QString& where, const LibrarySize& size) {
  const QVariant mark = markOf(database);
  const QVariant expected = database.isPostgres() ? QVariant(sizeText(size)) : QVariant(sizeMark(size));
  // Both marks are compared as text, so the SQLite integer and the PostgreSQL string go through
  // one test.
  if (mark.toString() == expected.toString()) return database;
  // Null, empty or "0" means no mark was ever written, so generation did not finish.
  if (mark.isNull() || mark.toString().isEmpty() || mark.toString() == QLatin1String("0"))
    throw db::DbError(QStringLiteral("%1 is a library whose generation never finished (an interrupted run): "
                                     "remove it and run again")
                          .arg(where));
  // The SQLite mark is only a hash, so there is nothing readable to show of what it was made with.
  const QString made =
      database.isPostgres() ? QStringLiteral(" (it holds: %1)").arg(mark.toString()) : QString();
  throw db::DbError(
      QStringLiteral("%1 was generated with other sizes or by an older generator%2, not as asked "
                     "(%3): remove it, or give the options it was made with")
          .arg(where, made, sizeText(size)));
}

}  // namespace

db::Database connectLibrary(const LibraryOptions& options) {
  if (options.engine == db::Dialect::Sqlite)
    return completeOrRefused(db::Database::openSqlite(options.file), options.file, options.size);
  db::PostgresSettings settings = testsupport::testServer();
  settings.database = options.database;
  return completeOrRefused(db::Database::openPostgres(settings), options.database, options.size);
}

db::Database openLibrary(const LibraryOptions& options, const std::function<void(const QString&)>& progress) {
  db::Database database;
  if (options.engine == db::Dialect::Sqlite) {
    // An existing file or database is never generated again; it goes through connectLibrary's mark
    // check.
    if (QFileInfo::exists(options.file)) return connectLibrary(options);
    schema::createSqliteFile(options.file);
    database = db::Database::openSqlite(options.file);
  } else {
    db::PostgresSettings settings = testsupport::testServer();
    settings.database = options.database;
    if (schema::postgresDatabaseExists(settings)) return connectLibrary(options);
    schema::createPostgresDatabase(settings);
    database = db::Database::openPostgres(settings);
  }
  // The mark is written only after generation returns, so a run interrupted before it leaves a
  // library that is refused next time.
  generateLibrary(database, options.size, libraryToday(), progress);
  markComplete(database, options.size);
  return database;
}

db::Database openLibraryPrinting(const LibraryOptions& options) {
  // Progress lines go to standard output, and the engine's name is printed once the library is
  // open.
  db::Database database =
      openLibrary(options, [](const QString& line) { std::printf("%s\n", qPrintable(line)); });
  std::printf("%s\n", options.engine == db::Dialect::Postgres ? "PostgreSQL" : "SQLite");
  return database;
}

}  // namespace bench
