#include "statistics/frame/RowSet.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "platform/batch/FieldValue.h"
#include "platform/batch/RawResult.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace statistics {

namespace {

constexpr size_t kProgressEvery = 1000;

std::chrono::milliseconds timeLimitForTesting{0};

}  // namespace

std::chrono::milliseconds statementTimeLimit() {
  return timeLimitForTesting.count() > 0 ? timeLimitForTesting : kStatementTimeLimit;
}

void setStatementTimeLimitForTesting(std::chrono::milliseconds limit) {
  timeLimitForTesting = limit;
}

RowSet::RowSet(const QList<Field>& fields) {
  for (const Field& field : fields) columns_.addStored(field.name, field.kind, false);
}

QStringList RowSet::fields() const {
  QStringList names;
  for (int column = 0; column < columns_.count(); ++column) names.append(columns_.name(column));
  return names;
}

void RowSet::append(const QVariantList& values) {
  const int slot = columns_.appendSlot();
  for (int column = 0; column < std::min(int(values.size()), columns_.count()); ++column)
    columns_.set(slot, column, values[column]);
}

void RowSet::appendRows(const RowSet& more) {
  for (int row = 0; row < more.rowCount(); ++row)
    columns_.appendSlot([&more, row](platform::StoredColumn& values, int column) {
      values.appendCopy(more.columns_.values(column), size_t(row));
    });
}

bool RowSet::read(db::Query& query, RowSet& into, const Progress& progress) {
  into = RowSet();
  const QSqlRecord record = query.raw().record();
  // Every date column of the schema is a calendar date, which PostgreSQL hands over with a time
  // of day: the list and its panels show it as the date it is, as SQLite's text does.
  for (int field = 0; field < record.count(); ++field)
    into.columns_.addStored(record.fieldName(field), platform::kindOfField(record.field(field)), false);
  if (progress && !progress(0)) return false;
  try {
    platform::RawResult result(query.raw());
    size_t expected = size_t(std::max(0, query.raw().size()));
    while (!into.columns_.readRows(result, expected, kProgressEvery)) {
      expected = 0;
      if (!progress) continue;
      // The engine's lock is not held while the window hears of it.
      result.pause();
      const bool goOn = progress(into.rowCount());
      result.resume();
      if (!goOn) {
        into = RowSet();
        return false;
      }
    }
  } catch (const db::DbError&) {
    // A read broken off midway (stopped, or the connection lost) leaves nothing that passes
    // for the whole.
    into = RowSet();
    throw;
  }
  return true;
}

bool RowSet::run(db::Query& query, RowSet& into, const Progress& progress) {
  const db::Database& database = query.database();
  if (!database.isPostgres()) return read(query.exec(), into, progress);
  db::Transaction transaction(database);
  database.execute(QStringLiteral("SET LOCAL jit = off"));
  const bool complete = read(query.exec(), into, progress);
  transaction.commit();
  return complete;
}

RowSet RowSet::firstRows(int rows) const {
  RowSet first;
  for (int column = 0; column < columns_.count(); ++column)
    first.columns_.addStored(columns_.name(column), columns_.kind(column), false);
  for (int row = 0; row < std::min(rows, rowCount()); ++row) {
    const int slot = first.columns_.appendSlot();
    for (int column = 0; column < columns_.count(); ++column)
      first.columns_.set(slot, column, columns_.value(row, column));
  }
  return first;
}

}  // namespace statistics
