#include "platform/batch/BatchTableReader.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "platform/batch/ColumnStore.h"
#include "platform/batch/FieldValue.h"
#include "platform/batch/KeyOrderReader.h"
#include "platform/batch/RawResult.h"
#include "platform/db/BackgroundWork.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace platform {

// The rest of a list whose first rows came in the order shown: first every other row as stored
// (many times faster than through another index), then the keys in the order shown.
struct BatchTableReader::RestInKeyOrder {
  QString keyColumn;
  QString keyOrder;
  QVariantHash parameters;
  bool wholeTable = false;
  int keyField = -1;                      // in the rows read as stored
  QSet<qint64> keysShown;                 // of the first rows: not read again
  std::unique_ptr<KeyOrderReader> order;  // once the rows are read
  // The server reads them while the rows come. The worker fills the keys until it has
  // finished; it is stopped and waited for before they go.
  std::vector<qint64> keysInOrder;
  std::unique_ptr<db::BackgroundWork> keysAhead;
};

// The statement whose rows are still being read, and where its reading stands.
struct BatchTableReader::UnfinishedRead {
  std::unique_ptr<db::Query> query;
  std::unique_ptr<RawResult> result;  // goes before its query
  std::unique_ptr<RestInKeyOrder> rest;
};

namespace {

// Rows read between two looks at the clock.
constexpr size_t rowsPerStep = 1024;
// How long one batch may keep the operator waiting.
constexpr qint64 batchMilliseconds = 25;

}  // namespace

BatchTableReader::BatchTableReader(const db::Database& database, ColumnStore& columns, Listener listener)
    : database_(database), columns_(columns), listener_(std::move(listener)) {
  readTimer_.setSingleShot(true);
  readTimer_.setInterval(0);
  QObject::connect(&readTimer_, &QTimer::timeout, &readTimer_, [this] { readMoreRows(batchMilliseconds); });
}

BatchTableReader::~BatchTableReader() {
  stop();
}

void BatchTableReader::runSelect(db::Query& query, const QVariantHash& parameters) {
  query.raw().setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
    const QString placeholder =
        it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
    query.bind(placeholder, it.value());
  }
  query.exec();
}

void BatchTableReader::read(const QString& statement, const QVariantHash& parameters, const QString& table,
                            size_t firstRows) {
  stop();
  auto query = std::make_unique<db::Query>(database_, statement);
  // Before the statement runs: PostgreSQL streams the rows, and any other statement on the
  // connection would discard them.
  QSqlRecord tableRecord;
  // PostgreSQL keeps unquoted names in lower case, and the driver looks the name up as given.
  if (!table.isEmpty())
    tableRecord = database_.connection().record(database_.isPostgres() ? table.toLower() : table);
  runSelect(*query, parameters);
  const QSqlRecord record = query->raw().record();

  ColumnStore loaded;
  for (int i = 0; i < record.count(); ++i) {
    const QString name = record.fieldName(i);
    FieldKind kind = kindOfField(record.field(i));
    for (const auto& [declared, fields] : declaredKinds_)
      if (fields.contains(name, Qt::CaseInsensitive)) kind = declared;
    loaded.addStored(name, kind, tableRecord.isEmpty() || tableRecord.indexOf(name) >= 0);
  }
  auto result = std::make_unique<RawResult>(query->raw());
  const bool ended = loaded.readRows(*result, size_t(std::max(0, query->raw().size())),
                                     firstRows > 0 ? firstRows : SIZE_MAX);

  // Complete, or complete as far as it goes: the new rows replace the old ones.
  loaded.takeLookOf(columns_);
  columns_ = std::move(loaded);
  if (ended) return;
  reading_ = std::make_unique<UnfinishedRead>(UnfinishedRead{std::move(query), std::move(result), {}});
  readLater();
}

void BatchTableReader::readAll(ColumnStore& rows, const QString& statement, const QVariantHash& parameters) {
  db::Query query(database_, statement);
  runSelect(query, parameters);
  RawResult result(query.raw());
  rows.readRows(result, size_t(std::max(0, query.raw().size())));
}

void BatchTableReader::readLater() {
  reading_->result->pause();
  database_.setUnfinishedRead(this, [this] { readRemainingRows(); });
  readTimer_.start();
}

void BatchTableReader::readRemainingRows() {
  if (reading_) readMoreRows(-1);
}

void BatchTableReader::readMoreRows(qint64 milliseconds) {
  if (!reading_) return;
  const int firstSlot = int(columns_.slotCount());
  QElapsedTimer clock;
  clock.start();
  bool ended = false;
  const bool toTheEnd = milliseconds < 0;
  try {
    if (reading_->result) reading_->result->resume();
    do ended = readStep(toTheEnd);
    while (!ended && !waitingForKeys() && (toTheEnd || clock.elapsed() < milliseconds));
    if (reading_->result) reading_->result->pause();
  } catch (const db::DbError& failure) {
    const QString message =
        database_.connectionLost() ? db::failure::serverUnreachable().text() : failure.text();
    stop();
    listener_.failed(message);
    return;
  }
  if (RestInKeyOrder* rest = reading_->rest.get()) {
    listener_.rowsHeld(firstSlot);
    if (ended) {
      size_t untaken = 0;
      std::vector<int> order = rest->order->takeOrder(&untaken);
      stop();
      listener_.orderRead(std::move(order), untaken);
    }
  } else {
    listener_.rowsRead(firstSlot);
    if (ended) stop();
  }
  // Waiting for the keys read ahead: their end reads on.
  if (!ended && !waitingForKeys()) readTimer_.start();
}

bool BatchTableReader::readStep(bool toTheEnd) {
  RestInKeyOrder* rest = reading_->rest.get();
  if (!rest) return columns_.readRows(*reading_->result, 0, rowsPerStep);
  if (!rest->order) {
    const auto shownAlready = [rest](const RawResult& row) {
      const RawCell key = row.cell(rest->keyField);
      return key.type == RawCell::Type::Integer && rest->keysShown.contains(key.integer);
    };
    if (!columns_.readRows(*reading_->result, 0, rowsPerStep, shownAlready)) return false;
    reading_->result.reset();
    reading_->query.reset();
    rest->order =
        std::make_unique<KeyOrderReader>(columns_.values(columns_.indexOf(rest->keyColumn)), rest->keyColumn);
    if (!rest->keysAhead) startReadingKeyOrder();
  }
  if (rest->keysAhead) return takeKeysReadAhead(toTheEnd);
  return rest->order->read(*reading_->result, rowsPerStep);
}

bool BatchTableReader::waitingForKeys() const {
  const RestInKeyOrder* rest = reading_ ? reading_->rest.get() : nullptr;
  return rest && rest->order && rest->keysAhead && !rest->keysAhead->isFinished();
}

bool BatchTableReader::takeKeysReadAhead(bool toTheEnd) {
  RestInKeyOrder& rest = *reading_->rest;
  if (!rest.keysAhead->isFinished()) {
    if (!toTheEnd) return false;
    rest.keysAhead->wait();
  }
  const bool read = rest.keysAhead->outcome() == db::BackgroundWork::Outcome::Complete;
  rest.keysAhead.reset();
  if (read) {
    for (const qint64 key : rest.keysInOrder) rest.order->take(key);
    return true;
  }
  // Read on this connection instead: a server that takes no further connection still answers
  // here, and a failing statement fails here with its own message.
  startReadingKeyOrder();
  return false;
}

void BatchTableReader::startReadingKeyOrder() {
  RestInKeyOrder& rest = *reading_->rest;
  // The new statement would otherwise ask for this very read to end first.
  database_.clearUnfinishedRead(this);
  reading_->query = std::make_unique<db::Query>(database_, rest.keyOrder);
  runSelect(*reading_->query, rest.parameters);
  reading_->result = std::make_unique<RawResult>(reading_->query->raw());
  database_.setUnfinishedRead(this, [this] { readRemainingRows(); });
}

void BatchTableReader::readKeysAhead(RestInKeyOrder& rest) {
  rest.keysAhead = std::make_unique<db::BackgroundWork>(
      database_, [&rest](const db::Database& connection, const db::BackgroundWork::Progress& progress) {
        db::Query query(connection, rest.keyOrder);
        runSelect(query, rest.parameters);
        RawResult result(query.raw());
        while (result.next()) {
          const RawCell key = result.cell(0);
          if (key.type == RawCell::Type::Integer)
            rest.keysInOrder.push_back(key.integer);
          else if (key.type != RawCell::Type::Null)
            return false;  // read again here, to fail
          if (rest.keysInOrder.size() % rowsPerStep == 0 && !progress(0)) return false;
        }
        return true;
      });
  QObject::connect(rest.keysAhead.get(), &db::BackgroundWork::finished, &readTimer_,
                   [this] { readTimer_.start(); });
  rest.keysAhead->start();
}

void BatchTableReader::stop() {
  readTimer_.stop();
  database_.clearUnfinishedRead(this);
  const bool wholeTable = reading_ && reading_->rest && reading_->rest->wholeTable;
  reading_.reset();
  if (wholeTable) database_.setLargePageCache(true);
}

int BatchTableReader::integerKeyColumn(const QString& keyColumn) const {
  const int column = columns_.indexOf(keyColumn);
  if (column < 0 || columns_.isCalculated(column) || columns_.kind(column) != FieldKind::Integer)
    throw db::DbError(notAnIntegerKey(keyColumn));
  return column;
}

void BatchTableReader::readRestInKeyOrder(const QString& rowsAsStored, const QString& keyColumn,
                                          const QString& keyOrder, const QVariantHash& parameters,
                                          bool wholeTable) {
  const int column = integerKeyColumn(keyColumn);
  auto rest = std::make_unique<RestInKeyOrder>();
  rest->keyColumn = keyColumn;
  rest->keyOrder = keyOrder;
  rest->parameters = parameters;
  rest->wholeTable = wholeTable;
  const StoredColumn& keys = columns_.values(column);
  for (size_t slot = 0; slot < keys.size(); ++slot)
    if (!keys.isNull(slot)) rest->keysShown.insert(keys.integer(slot));

  // The rest of the ordered statement is not needed.
  stop();
  if (wholeTable) database_.setLargePageCache(false);
  auto restoreCache = qScopeGuard([this, wholeTable] {
    if (wholeTable) database_.setLargePageCache(true);
  });
  if (database_.isPostgres()) readKeysAhead(*rest);
  auto query = std::make_unique<db::Query>(database_, rowsAsStored);
  runSelect(*query, parameters);
  const QSqlRecord record = query->raw().record();
  rest->keyField = record.indexOf(keyColumn);
  int stored = 0;
  for (int i = 0; i < columns_.count(); ++i) stored += columns_.isCalculated(i) ? 0 : 1;
  if (rest->keyField < 0 || record.count() != stored)
    throw db::DbError(QStringLiteral("按键读出的列与列表的列不同"));
  auto result = std::make_unique<RawResult>(query->raw());
  reading_ =
      std::make_unique<UnfinishedRead>(UnfinishedRead{std::move(query), std::move(result), std::move(rest)});
  restoreCache.dismiss();  // once every row is read
  readLater();
}

std::vector<int> BatchTableReader::readKeyOrder(const QString& keyColumn, const QString& statement,
                                                const QVariantHash& parameters) {
  readRemainingRows();
  const int column = integerKeyColumn(keyColumn);
  db::Query query(database_, statement);
  runSelect(query, parameters);
  RawResult result(query.raw());
  KeyOrderReader reader(columns_.values(column), keyColumn);
  reader.read(result);
  size_t untaken = 0;  // the rows whose keys it does not give follow, as read
  return reader.takeOrder(&untaken);
}

}  // namespace platform
