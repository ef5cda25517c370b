/*
 * Runs one lend-then-return cycle at a book desk as a baseline to compare the desk with. connect
 * picks the PostgreSQL subclass for the Postgres engine and the SQLite one for any other.
 * statementText gives each statement's SQL for a dialect. lendAndReturn drives the cycle through
 * the subclass's run and drawNumber, in two transactions that each open with Begin, close with
 * Commit and are followed by a CurrentLoans reload whose rows are discarded. A missing row at any
 * step throws std::runtime_error.
 */
#include "BaselineDesk.h"

#include <stdexcept>

#include "PostgresBaselineDesk.h"
#include "SqliteBaselineDesk.h"

namespace bench {

namespace {
// The loans the benchmark's reader may hold (its category's TSSL).
constexpr int kLoanLimit = 30000;
}  // namespace

// today_ is fixed when the desk is built, from the same libraryToday the generator dates the
// library with, so every cycle writes the same dates.
BaselineDesk::BaselineDesk(int readerId) : readerId_(readerId), today_(libraryToday()) {}

std::unique_ptr<BaselineDesk> BaselineDesk::connect(const LibraryOptions& options, int readerId) {
  if (options.engine == db::Dialect::Postgres)
    return std::make_unique<PostgresBaselineDesk>(options, readerId);
  return std::make_unique<SqliteBaselineDesk>(options, readerId);
}

// Both dialects share the $1, $2... placeholders; only DrawNumber, Begin, DrawCommitWithoutFlush,
// LockReader and GiveCopyBack differ by dialect.
QString BaselineDesk::statementText(Statement statement, db::Dialect dialect) {
  const bool postgres = dialect == db::Dialect::Postgres;
  switch (statement) {
    case ItemByBarCode:
      // ORDER BY ID LIMIT 1 takes the lowest ID when a barcode repeats; lendAndReturn reads column
      // 0 as the item's ID, so ID must stay first.
      return QStringLiteral(
          "SELECT ID, Code, BarCode, Name, KCZL, JYSL, YYSL FROM TSDA WHERE BarCode = $1 ORDER BY ID LIMIT "
          "1");
    case DrawNumber: {
      // On SQLite both dates go through date(), so the test compares calendar dates rather than
      // the stored values as they are.
      const QString earlier = postgres ? QStringLiteral("AutoCode.EndDate < excluded.EndDate")
                                       : QStringLiteral("date(AutoCode.EndDate) < date(excluded.EndDate)");
      // A new counter name starts at 1. An existing one restarts at 1 and takes the new date when
      // its stored date is null or earlier, and otherwise counts on. Example: stored today with
      // EndNumb 4 returns today and 5; stored yesterday returns today and 1.
      return QStringLiteral(
                 "INSERT INTO AutoCode (Name, EndDate, EndNumb) VALUES ($1, $2, 1) ON CONFLICT (Name) DO "
                 "UPDATE "
                 "SET EndNumb = CASE WHEN AutoCode.EndDate IS NULL OR %1 THEN 1 "
                 "ELSE coalesce(AutoCode.EndNumb, 0) + 1 END, "
                 "EndDate = CASE WHEN AutoCode.EndDate IS NULL OR %1 THEN excluded.EndDate "
                 "ELSE AutoCode.EndDate END RETURNING EndDate, EndNumb")
          .arg(earlier);
    }
    case Begin:
      // BEGIN IMMEDIATE takes SQLite's write lock at the start instead of at the first write.
      return postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
    case DrawCommitWithoutFlush:
      // SET LOCAL lasts only to the end of the transaction; SQLite gets a do-nothing SELECT 1 so
      // the statement exists on both engines.
      return postgres ? QStringLiteral("SET LOCAL synchronous_commit TO OFF") : QStringLiteral("SELECT 1");
    case LockReader:
      // FOR UPDATE holds the reader's row until commit on PostgreSQL; on SQLite the write lock
      // taken by BEGIN IMMEDIATE already keeps other writers out.
      return postgres ? QStringLiteral("SELECT ID FROM Readers WHERE ID = $1 FOR UPDATE")
                      : QStringLiteral("SELECT ID FROM Readers WHERE ID = $1");
    case LendCopy:
      // The WHERE guard leaves every row untouched when all copies are out, e.g. KCZL 3 and JYSL
      // 3, so RETURNING gives no row and lendAndReturn throws "no free copy". Null counters count
      // as 0.
      return QStringLiteral(
          "UPDATE TSDA SET JYSL = coalesce(JYSL, 0) + 1, JYCS = coalesce(JYCS, 0) + 1 "
          "WHERE ID = $1 AND coalesce(JYSL, 0) < coalesce(KCZL, 0) RETURNING KCZL, JYSL, YYSL");
    case CountLoans:
      // STATE below 2 means a current loan (states 0 and 1).
      return QStringLiteral("SELECT count(*) FROM TSJYJL WHERE ReaderId = $1 AND STATE < 2");
    case InsertLoan:
      // STATE is written as 0 in the text, so only seven values are bound.
      return QStringLiteral(
          "INSERT INTO TSJYJL (Code, JYRQ, JYJBR, TSID, ReaderId, JYYJ, YHRQ, STATE) "
          "VALUES ($1, $2, $3, $4, $5, $6, $7, 0) RETURNING Id");
    case Commit:
      return QStringLiteral("COMMIT");
    case CurrentLoans:
      return QStringLiteral(
          "SELECT a.*, b.Code as TSCode, b.BarCode as TsBarCode, b.Name as TsName FROM TSJYJL a, TSDA b "
          "WHERE a.TSID = b.Id AND a.State < 2 AND a.ReaderId = $1 ORDER BY a.JYRQ, a.Id");
    case CloseLoan:
      // The STATE < 2 guard keeps a loan from being closed twice; RETURNING TSID gives the item
      // whose copy goes back.
      return QStringLiteral(
          "UPDATE TSJYJL SET GHRQ = $1, GHJBR = $2, SHPC = $3, CQFK = $4, STATE = 2 "
          "WHERE Id = $5 AND ReaderId = $6 AND STATE < 2 RETURNING TSID");
    case GiveCopyBack:
      // The lent count is clamped at 0, with greatest on PostgreSQL and two-argument max on
      // SQLite.
      return postgres
                 ? QStringLiteral("UPDATE TSDA SET JYSL = greatest(coalesce(JYSL, 0) - 1, 0) WHERE ID = $1")
                 : QStringLiteral("UPDATE TSDA SET JYSL = max(coalesce(JYSL, 0) - 1, 0) WHERE ID = $1");
    // StatementCount only marks the number of statements; it yields an empty text, as does any
    // value not listed.
    case StatementCount:
      break;
  }
  return {};
}

void BaselineDesk::lendAndReturn(const QString& itemBarCode) {
  const QString today = today_.toString(Qt::ISODate);
  const Rows item = run(ItemByBarCode, {itemBarCode});
  if (item.empty()) throw std::runtime_error("no such item");
  const qint64 itemId = item[0][0].toLongLong();

  const Rows drawn = drawNumber({QStringLiteral("TSJY"), today});
  // Number = the first 10 characters of EndDate with the dashes removed, then EndNumb padded to
  // four digits. Example: "YYYY-MM-DD" and 7 give "YYYYMMDD0007".
  const QString number = QString::fromLatin1(drawn.at(0).at(0).left(10)).remove(QLatin1Char('-')) +
                         QString::fromLatin1(drawn.at(0).at(1)).rightJustified(4, QLatin1Char('0'));

  run(Begin, {});
  if (run(LockReader, {readerId_}).empty()) throw std::runtime_error("no reader");
  if (run(LendCopy, {itemId}).empty()) throw std::runtime_error("no free copy");
  // The count is taken after the copy was taken but before the loan is inserted, so a reader
  // already at 30000 current loans is refused.
  if (run(CountLoans, {readerId_}).at(0).at(0).toInt() >= kLoanLimit)
    throw std::runtime_error("over the limit");
  // Values follow InsertLoan's placeholders: Code, JYRQ, JYJBR, TSID, ReaderId, JYYJ 0.0, and YHRQ
  // due 30 days from today.
  const Rows loan = run(InsertLoan, {number, today, QStringLiteral("基准"), itemId, readerId_, 0.0,
                                     today_.addDays(30).toString(Qt::ISODate)});
  run(Commit, {});
  run(CurrentLoans, {readerId_});

  run(Begin, {});
  // The loan's Id comes from InsertLoan's RETURNING Id; CloseLoan binds return date, operator,
  // SHPC, CQFK, that Id and the reader.
  const Rows closed =
      run(CloseLoan, {today, QStringLiteral("基准"), 0.0, 0.0, loan.at(0).at(0).toLongLong(), readerId_});
  if (closed.empty()) throw std::runtime_error("loan not current");
  // The item to give back is the TSID that CloseLoan returned, not itemId.
  run(GiveCopyBack, {closed[0][0].toLongLong()});
  run(Commit, {});
  run(CurrentLoans, {readerId_});
}

}  // namespace bench
