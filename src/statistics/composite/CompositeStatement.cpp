#include "statistics/composite/CompositeStatement.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

#include "platform/batch/RawResult.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/StatementTimeLimit.h"
#include "platform/db/Transaction.h"

namespace statistics {

namespace {

constexpr int kProgressEvery = 5000;

struct InAndAfter {
  qint64 in = 0;
  qint64 after = 0;
};

// Of every item lent or given back since the period's first day: small numbers.
struct LoanCounts {
  qint32 lentIn = 0, lentAfter = 0, lostIn = 0, lostAfter = 0, returnedIn = 0, returnedAfter = 0;
};

// Sums a row source of (itemKey, day, quantity) per item, in the period and after it.
QString movementSums(const QString& rows) {
  return QStringLiteral(
             "SELECT itemKey, SUM(CASE WHEN day <= :end THEN COALESCE(quantity, 0) ELSE 0 END), "
             "SUM(CASE WHEN day > :end THEN COALESCE(quantity, 0) ELSE 0 END) "
             "FROM (%1) s GROUP BY itemKey")
      .arg(rows);
}

QString whereClause(const QStringList& conditions) {
  QStringList present;
  for (const QString& condition : conditions)
    if (!condition.isEmpty()) present.append(condition);
  return present.isEmpty() ? QString() : QStringLiteral(" WHERE ") + present.join(QStringLiteral(" AND "));
}

qint64 wholeNumber(const platform::RawResult& row, int column) {
  const platform::RawCell cell = row.cell(column);
  switch (cell.type) {
    case platform::RawCell::Type::Null:
      return 0;
    case platform::RawCell::Type::Integer:
      return cell.integer;
    case platform::RawCell::Type::Real:
      return qRound64(cell.real);
    default:
      return row.value(column).toLongLong();
  }
}

// The text of a cell in UTF-8 into `into`; false for null. With `folded`, ASCII letters in
// small letters: barcodes match as both engines compare them.
bool cellText(const platform::RawResult& row, int column, QByteArray& into, bool folded) {
  const platform::RawCell cell = row.cell(column);
  if (cell.type == platform::RawCell::Type::Null) return false;
  if (cell.type == platform::RawCell::Type::Text) {
    into.resize(cell.text.size());
    std::copy(cell.text.begin(), cell.text.end(), into.begin());
  } else
    into = row.value(column).toString().toUtf8();
  if (folded)
    for (char& c : into)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return true;
}

// Every statement of a run sees the same moment: a loan made between two of them would count
// in the item's counters and not in its sums. SQLite's plain BEGIN takes no write lock, so
// the desks write on meanwhile.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(const db::Database& database) : database_(database) {
    const bool ownsTransaction = database.transactionDepth() == 0;
    if (database.isPostgres()) {
      transaction_.emplace(database);
      if (ownsTransaction)
        database.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
      // Compiling the statements to machine code takes longer than running them; the loan
      // sums of a period are hashed in memory rather than in batches on disk.
      database.execute(QStringLiteral("SET LOCAL jit = off"));
      database.execute(QStringLiteral("SET LOCAL work_mem = '128MB'"));
    } else if (ownsTransaction) {
      database.execute(QStringLiteral("BEGIN"));
      sqliteOpen_ = true;
    }
  }
  ~ReadSnapshot() {
    if (!sqliteOpen_ || database_.connectionLost()) return;
    QSqlQuery end(database_.connection());
    end.exec(QStringLiteral("ROLLBACK"));
  }
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

  void end() {
    if (transaction_) transaction_->commit();
    if (sqliteOpen_) {
      sqliteOpen_ = false;
      database_.execute(QStringLiteral("COMMIT"));
    }
  }

 private:
  db::Database database_;
  std::optional<db::Transaction> transaction_;
  bool sqliteOpen_ = false;
};

}  // namespace

struct CompositeStatement::Sums {
  QHash<QByteArray, InAndAfter> additions;  // by folded barcode
  QHash<qint64, InAndAfter> withdrawals;
  QHash<qint64, LoanCounts> loans;
};

CompositeStatement::CompositeStatement(const db::Database& database, const CompositeKind& kind)
    : database_(database), kind_(kind) {}

QString CompositeStatement::itemConditions(const LocationChoice& location, const QString& classKey) const {
  return whereClause(
      {location.condition(QStringLiteral("a.CFWZ")), kind_.classCondition(classKey).condition});
}

void CompositeStatement::bindItemConditions(db::Query& query, const LocationChoice& location,
                                            const QString& classKey) const {
  if (location.kind != LocationChoice::Kind::Every)
    query.bind(QStringLiteral(":location"), location.parameter());
  const ClassCondition classCondition = kind_.classCondition(classKey);
  for (auto value = classCondition.values.cbegin(); value != classCondition.values.cend(); ++value)
    query.bind(value.key(), value.value());
}

// In the order of the index over the class and the barcode, which both engines walk without
// sorting; the barcode without regard to letter case, as the column compares.
QString CompositeStatement::itemsText(const LocationChoice& location, const QString& classKey) const {
  return QStringLiteral("SELECT %1 FROM %2 a%3 ORDER BY %4, a.BarCode, a.Id")
      .arg(kind_.itemFields, kind_.itemTable, itemConditions(location, classKey), kind_.sortKey);
}

// What each loan that moved from the period's first day on did in the period and after it,
// loan by loan: the program sums them per item, which SQLite does faster than its grouping.
// A loss closes a loan as a return does, so it counts in the loan figures as well as in the
// stock. The loans of every item are read, walking the period's loans through the date
// indexes; an item outside the class or location is never looked up. Narrowed to the items of
// a class in SQL, SQLite looks the loans up through the item index once per item, or builds
// the list of a large class first: many times slower than the period's loans are read.
QString CompositeStatement::loanCountsText() const {
  return QStringLiteral(
             "SELECT CAST(%2 AS INTEGER), "
             "CASE WHEN JYRQ >= :start AND JYRQ <= :end THEN 1 ELSE 0 END, "
             "CASE WHEN JYRQ > :end THEN 1 ELSE 0 END, "
             "CASE WHEN STATE = 3 AND GHRQ >= :start AND GHRQ <= :end THEN 1 ELSE 0 END, "
             "CASE WHEN STATE = 3 AND GHRQ > :end THEN 1 ELSE 0 END, "
             "CASE WHEN STATE IN (2, 4) AND GHRQ >= :start AND GHRQ <= :end THEN 1 ELSE 0 END, "
             "CASE WHEN STATE IN (2, 4) AND GHRQ > :end THEN 1 ELSE 0 END "
             "FROM %1 WHERE JYRQ >= :firstDay OR GHRQ >= :firstDay")
      .arg(kind_.loanTable, kind_.loanItemColumn);
}

QStringList CompositeStatement::statementTexts(const LocationChoice& location,
                                               const QString& classKey) const {
  QStringList texts;
  if (!kind_.classTexts.isEmpty()) texts.append(kind_.classTexts);
  texts << movementSums(kind_.additions) << movementSums(kind_.withdrawals) << loanCountsText()
        << itemsText(location, classKey);
  return texts;
}

bool CompositeStatement::run(const StatisticsPeriod& period, const LocationChoice& location,
                             const QString& classKey, CompositeTable& table, const Progress& progress) const {
  table.clear();
  const db::StatementTimeLimit limit(database_, statementTimeLimit());
  ReadSnapshot snapshot(database_);
  try {
    const bool complete = read(period, location, classKey, table, progress);
    snapshot.end();
    return complete;
  } catch (const db::DbError&) {
    table.clear();
    throw;
  }
}

void CompositeStatement::readSums(const StatisticsPeriod& period, Sums& sums) const {
  const auto bindPeriod = [&period](db::Query& query) {
    query.bind(QStringLiteral(":end"), period.end).bind(QStringLiteral(":firstDay"), period.firstDayRead());
  };
  QByteArray barCode;
  for (const bool additions : {true, false}) {
    db::Query query(database_, movementSums(additions ? kind_.additions : kind_.withdrawals));
    bindPeriod(query);
    query.exec();
    platform::RawResult rows(query.raw());
    while (rows.next()) {
      const InAndAfter moved{wholeNumber(rows, 1), wholeNumber(rows, 2)};
      if (!additions)
        sums.withdrawals.insert(wholeNumber(rows, 0), moved);
      else if (cellText(rows, 0, barCode, true))
        sums.additions.insert(barCode, moved);
    }
  }
  db::Query loans(database_, loanCountsText());
  bindPeriod(loans);
  loans.bind(QStringLiteral(":start"), period.start);
  loans.exec();
  platform::RawResult rows(loans.raw());
  while (rows.next()) {
    LoanCounts& counts = sums.loans[wholeNumber(rows, 0)];
    counts.lentIn += wholeNumber(rows, 1);
    counts.lentAfter += wholeNumber(rows, 2);
    counts.lostIn += wholeNumber(rows, 3);
    counts.lostAfter += wholeNumber(rows, 4);
    counts.returnedIn += wholeNumber(rows, 5);
    counts.returnedAfter += wholeNumber(rows, 6);
  }
}

bool CompositeStatement::read(const StatisticsPeriod& period, const LocationChoice& location,
                              const QString& classKey, CompositeTable& table,
                              const Progress& progress) const {
  if (progress && !progress(0)) return false;
  QByteArray text;
  QHash<QByteArray, QString> classTexts;
  if (!kind_.classTexts.isEmpty()) {
    db::Query classes(database_, kind_.classTexts);
    classes.exec();
    platform::RawResult rows(classes.raw());
    while (rows.next())
      if (cellText(rows, 0, text, false)) classTexts.insert(text, rows.value(1).toString());
  }
  Sums sums;
  readSums(period, sums);

  // The items come as the engine finds them, not once it has them all. PostgreSQL would rather
  // sort a large class whole than walk the class index, and then shows nothing before the last
  // item is sorted; the setting ends with the snapshot's transaction.
  if (database_.isPostgres()) database_.execute(QStringLiteral("SET LOCAL enable_sort = off"));
  db::Query items(database_, itemsText(location, classKey));
  bindItemConditions(items, location, classKey);
  items.exec();
  // The item's id and seven texts, its class, its copies held and lent now.
  enum { kId, kClass = 7, kHeld, kLent };
  const bool classByLevelCode = !kind_.classTexts.isEmpty();
  const CompositeTable::ReadCells cells{kId, 1, 2, 3, 4, 5, 6, classByLevelCode ? -1 : int(kClass)};
  platform::RawResult rows(items.raw());
  int rowsRead = 0;
  while (rows.next()) {
    QString classText;
    if (classByLevelCode) {
      const auto found = cellText(rows, kClass, text, false) ? classTexts.constFind(text) : classTexts.cend();
      if (found == classTexts.cend()) continue;
      classText = *found;
    }
    const qint64 id = wholeNumber(rows, kId);
    const InAndAfter added = !sums.additions.isEmpty() && cellText(rows, 2, text, true)
                                 ? sums.additions.value(text)
                                 : InAndAfter{};
    const InAndAfter withdrawn = sums.withdrawals.value(id);
    const LoanCounts loans = sums.loans.value(id);
    // The closing figures go back from the counters now over what happened after the period;
    // the opening ones go back further over the period itself.
    const qint64 closingStock = wholeNumber(rows, kHeld) - added.after + withdrawn.after + loans.lostAfter;
    const qint64 closingLoans =
        wholeNumber(rows, kLent) - loans.lentAfter + loans.returnedAfter + loans.lostAfter;
    table.appendRead(rows, cells, classText,
                     {closingStock - added.in + withdrawn.in + loans.lostIn,
                      closingLoans - loans.lentIn + loans.returnedIn + loans.lostIn, added.in, loans.lostIn,
                      withdrawn.in, loans.lentIn, loans.returnedIn, closingStock, closingLoans});
    // The window may take the rows read so far out of the table meanwhile.
    if (progress && ++rowsRead % kProgressEvery == 0) {
      // The engine's lock is not held while the window hears of it.
      rows.pause();
      const bool goOn = progress(rowsRead);
      rows.resume();
      if (!goOn) {
        table.clear();
        return false;
      }
    }
  }
  // A read broken off midway (stopped, or the connection lost) ends like a finished one.
  if (items.raw().lastError().isValid()) throw db::DbError(db::describe(items.raw().lastError()));
  return true;
}

}  // namespace statistics
