#include "archivetools/query/ConditionQuery.h"

#include <QSqlRecord>
#include <optional>
#include <utility>

#include "archivetools/query/ConditionGrammar.h"
#include "archivetools/query/SelectListNames.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace archivetools {

namespace {

const QString refused = QStringLiteral("查询条件错误！");
const QString keysParameter = QStringLiteral(":conditionKeys");
constexpr int kKeysBetweenLooks = 1000;

// What a crashed workstation can leave running on the server.
const QString statementTimeout = QStringLiteral("SET LOCAL statement_timeout = '5min'");
// The server's compiler turns a long condition into machine code for minutes, deaf to a
// cancel; the grammar's bounds keep the condition cheap enough to run as it is read.
const QString noCompiler = QStringLiteral("SET LOCAL jit = off");
// The bytes of the longest pattern the grammar lets through, in UTF-8: SQLite refuses a longer
// one however it came about.
constexpr int kLikePatternBytes = ConditionGrammar::kLongestText * 3;

void bindAll(db::Query& query, const QVariantHash& parameters) {
  for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
    query.bind(it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key(), it.value());
}

// Writes are off on the SQLite connection while it lives, and LIKE patterns as short as the
// grammar's; both as they were before afterwards.
class SqliteQueryOnly {
 public:
  explicit SqliteQueryOnly(const db::Database& database) : database_(database) {
    likeLimit_ = database_.setLikePatternLimit(kLikePatternBytes);
    wasOn_ = db::Query(database_, QStringLiteral("PRAGMA query_only")).scalar().toInt() != 0;
    if (!wasOn_) database_.execute(QStringLiteral("PRAGMA query_only = ON"));
  }
  ~SqliteQueryOnly() {
    if (likeLimit_ >= 0) database_.setLikePatternLimit(likeLimit_);
    if (wasOn_) return;
    try {
      database_.execute(QStringLiteral("PRAGMA query_only = OFF"));
    } catch (const db::DbError&) {
      // The connection is gone; a new one starts with writes on.
    }
  }
  SqliteQueryOnly(const SqliteQueryOnly&) = delete;
  SqliteQueryOnly& operator=(const SqliteQueryOnly&) = delete;

 private:
  db::Database database_;
  int likeLimit_ = -1;
  bool wasOn_ = false;
};

bool collectKeys(const db::Database& connection, const QString& statement, const QVariantHash& parameters,
                 QStringList& keys, const db::BackgroundWork::Progress& progress) {
  db::Query query(connection, statement);
  bindAll(query, parameters);
  query.exec();
  while (query.next()) {
    bool whole = false;
    const qlonglong key = query.value(0).toLongLong(&whole);
    if (whole) keys.append(QString::number(key));
    if (keys.size() % kKeysBetweenLooks == 0 && !progress(int(keys.size()))) return false;
  }
  return true;
}

// Runs the statement holding the condition only reading, on any connection. Throws DbError.
bool readKeysOn(const db::Database& connection, const QString& statement, const QVariantHash& parameters,
                QStringList& keys, const db::BackgroundWork::Progress& progress) {
  if (!progress(0)) return false;
  if (!connection.isPostgres()) {
    const SqliteQueryOnly queryOnly(connection);
    return collectKeys(connection, statement, parameters, keys, progress);
  }
  const db::Transaction readOnly(connection);  // never committed: it only reads
  connection.execute(QStringLiteral("SET TRANSACTION READ ONLY"));
  connection.execute(statementTimeout);
  connection.execute(noCompiler);
  return collectKeys(connection, statement, parameters, keys, progress);
}

QString keyColumnOf(const platform::BatchTable& table) {
  return table.keyColumn().isEmpty() ? QStringLiteral("ID") : table.keyColumn();
}

}  // namespace

ConditionQuery::ConditionQuery(platform::BatchTable& table, QString prefix)
    : table_(table), prefix_(std::move(prefix)) {}

bool ConditionQuery::open(const QString& before, const QString& condition, const QString& after,
                          const QVariantHash& parameters, const ConditionWait& wait) {
  lastError_.clear();
  stopped_ = false;
  keys_.clear();
  QStringList fields = listedFields();
  table_.close();
  try {
    // Refused at once, before even the caller's statement is looked at.
    if (condition.size() > ConditionGrammar::kLongestCondition) throw db::DbError(refused);
    if (fields.isEmpty()) fields = statementFields(before, after, parameters);
    const std::optional<QString> rewritten =
        ConditionGrammar(table_.database().dialect(), fields, prefix_, selectListExpressions(before))
            .rewrite(condition);
    if (!rewritten) throw db::DbError(refused);
    if (!readKeys(before + *rewritten + after, parameters, wait)) {
      stopped_ = true;
      table_.close();
      return false;
    }
    openByKeys(before, after, parameters);
    return true;
  } catch (const db::DbError& error) {
    lastError_ = error.text();
  } catch (const std::exception& error) {
    lastError_ = QString::fromLocal8Bit(error.what());
  }
  table_.close();
  return false;
}

// The columns the list has read, calculated ones aside: those the caller's statement gives.
QStringList ConditionQuery::listedFields() const {
  QStringList fields;
  for (int column = 0; column < table_.columnCount(); ++column)
    if (table_.isDataField(column)) fields.append(table_.fieldName(column));
  return fields;
}

// The names of the columns the caller's statement gives, read from a statement that finds no
// row, when the list has read none yet.
QStringList ConditionQuery::statementFields(const QString& before, const QString& after,
                                            const QVariantHash& parameters) const {
  db::Query query(table_.database(), before + QStringLiteral("1 = 0") + after);
  bindAll(query, parameters);
  query.exec();
  const QSqlRecord record = query.raw().record();
  QStringList fields;
  for (int i = 0; i < record.count(); ++i) fields.append(record.fieldName(i));
  return fields;
}

bool ConditionQuery::readKeys(const QString& statement, const QVariantHash& parameters,
                              const ConditionWait& wait) {
  const QString keys = QStringLiteral("SELECT found.%1 FROM (%2) found").arg(keyColumnOf(table_), statement);
  if (!wait) return readKeysOn(table_.database(), keys, parameters, keys_, [](int) { return true; });
  db::BackgroundWork read(table_.database(),
                          [this, &keys, &parameters](const db::Database& connection,
                                                     const db::BackgroundWork::Progress& progress) {
                            return readKeysOn(connection, keys, parameters, keys_, progress);
                          });
  wait(read);
  if (read.outcome() == db::BackgroundWork::Outcome::Failed) throw db::DbError(read.failure());
  return read.outcome() == db::BackgroundWork::Outcome::Complete;
}

// The rows found, read by key with the caller's statement: no condition runs here.
void ConditionQuery::openByKeys(const QString& before, const QString& after, QVariantHash parameters) {
  const QString key = prefix_ + keyColumnOf(table_);
  QString byKey;
  if (table_.database().isPostgres()) {
    byKey = key + QStringLiteral(" = ANY(CAST(%1 AS bigint[]))").arg(keysParameter);
    parameters.insert(keysParameter, QLatin1Char('{') + keys_.join(QLatin1Char(',')) + QLatin1Char('}'));
  } else {
    byKey = key + QStringLiteral(" IN (SELECT value FROM json_each(%1))").arg(keysParameter);
    parameters.insert(keysParameter, QLatin1Char('[') + keys_.join(QLatin1Char(',')) + QLatin1Char(']'));
  }
  table_.open(before + byKey + after, parameters);
}

}  // namespace archivetools
