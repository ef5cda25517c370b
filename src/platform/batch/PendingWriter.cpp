/*
 * Turns the pending slots of a batch table into SQL statements run inside the caller's
 * transaction, and reports what each statement wrote. write() takes the slots in PendingChanges'
 * writing order and sends each one, by its state, to writeDeletion, writeUpdate or writeInsert.
 * Deletions and updates build their WHERE through locating() and must touch exactly one row, or
 * RowChangedElsewhere is thrown. Every statement goes through run(), which keeps one prepared
 * db::Query per statement text in statements_. The WrittenRow list that write() returns is the
 * form PendingChanges::accept takes.
 */
#include "platform/batch/PendingWriter.h"

#include "platform/batch/ColumnStore.h"
#include "platform/batch/FieldValue.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace platform {

namespace {

// The SET list of an update follows these keys. Sorting them gives two rows that edited the same
// columns the same statement text, and so one prepared query, whatever order their hashes hold the
// columns in.
QList<int> sortedKeys(const QHash<int, QVariant>& values) {
  QList<int> keys = values.keys();
  std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace

// The message names the table and the key, and both are also kept so a caller can point at the
// row.
RowChangedElsewhere::RowChangedElsewhere(const QString& table, const QVariant& key)
    : db::DbError(QStringLiteral("%1 中键值为 %2 的记录已被其他工作站修改或删除").arg(table, key.toString())),
      table_(table),
      key_(key) {}

// A plain "= ?" bound to null matches no row, so an original null would never find its row. For
// example, a null remark gives "remark IS NOT DISTINCT FROM ?" bound to null, which matches only
// rows whose remark is still null.
QString sameAsBound(db::Dialect dialect, FieldKind kind, const QString& column) {
  // Null-safe equality: a column that was null must still be null.
  const QString expression = kind == FieldKind::Date ? db::sql::dateOnly(dialect, column) : column;
  return dialect == db::Dialect::Sqlite ? expression + QStringLiteral(" IS ?")
                                        : expression + QStringLiteral(" IS NOT DISTINCT FROM ?");
}

// keyIndex_ comes from the column store at construction; write() refuses to run while it is
// negative.
PendingWriter::PendingWriter(const db::Database& database, const QString& table, const QString& keyColumn,
                             const ColumnStore& columns, const PendingChanges& changes)
    : database_(database),
      table_(table),
      keyColumn_(keyColumn),
      keyIndex_(columns.indexOf(keyColumn)),
      columns_(columns),
      changes_(changes) {}

PendingWriter::~PendingWriter() = default;

// With nothing pending no table or key is needed. A throw leaves the statements already run to the
// caller's transaction. Every state other than Deleted and Modified is written as an insert.
std::vector<WrittenRow> PendingWriter::write() {
  std::vector<WrittenRow> written;
  if (changes_.isEmpty()) return written;
  if (table_.isEmpty() || keyIndex_ < 0) throw db::DbError(QStringLiteral("没有指定保存的表和键"));
  for (int slot : changes_.inWritingOrder()) {
    switch (changes_.state(slot)) {
      case SlotState::Deleted:
        written.push_back(writeDeletion(slot));
        break;
      case SlotState::Modified:
        written.push_back(writeUpdate(slot));
        break;
      default:
        written.push_back(writeInsert(slot));
        break;
    }
  }
  return written;
}

// When the key itself was edited, the row is found by the key the database still holds. For
// example, a code changed from 5 to 7 and not yet saved is located with key = 5.
QVariant PendingWriter::keyOf(int slot) const {
  const QHash<int, QVariant> originals = changes_.originals(slot);
  return originals.contains(keyIndex_) ? originals.value(keyIndex_) : columns_.value(slot, keyIndex_);
}

// Parameters are appended in the order of the "?" marks. An update has already put its SET values
// in `parameters`, so these come after them, as WHERE follows SET. A deleted row is compared on
// every written column except pictures, each at its original value when edited and otherwise at
// its current one.
QString PendingWriter::locating(int slot, QVariantList* parameters) const {
  const db::Dialect dialect = database_.dialect();
  QStringList conditions{keyColumn_ + QStringLiteral(" = ?")};
  parameters->append(keyOf(slot));
  const QHash<int, QVariant> originals = changes_.originals(slot);
  // A row is deleted only as the operator saw it: a deletion decided on an outdated list would
  // take another workstation's saved edit with it.
  const bool deleted = changes_.state(slot) == SlotState::Deleted;
  for (int column = 0; column < columns_.count(); ++column) {
    if (column == keyIndex_ || !columns_.isWritten(column)) continue;
    const bool edited = originals.contains(column);
    if (!edited && !(deleted && columns_.kind(column) != FieldKind::Blob)) continue;
    conditions.append(sameAsBound(dialect, columns_.kind(column), columns_.name(column)));
    parameters->append(edited ? originals.value(column) : columns_.value(slot, column));
  }
  return conditions.join(QStringLiteral(" AND "));
}

// Only exactly one matching row counts: none (changed or gone) and more than one both give false.
// This query is built fresh and not cached in statements_.
bool PendingWriter::findsStoredRow(int slot) {
  QVariantList parameters;
  const QString where = locating(slot, &parameters);
  db::Query query(database_, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table_, where));
  for (const QVariant& parameter : parameters) query.add(parameter);
  return query.scalar().toInt() == 1;
}

// The returned reference points into the cached query, so its result must be read before the same
// statement text runs again.
db::Query& PendingWriter::run(const QString& statement, const QVariantList& parameters) {
  // A thousand edits of the same column cost one preparation, not a thousand (each is a
  // round trip on PostgreSQL).
  std::shared_ptr<db::Query>& prepared = statements_[statement];
  if (!prepared) prepared = std::make_shared<db::Query>(database_, statement);
  for (const QVariant& parameter : parameters) prepared->add(parameter);
  return prepared->exec();
}

// The key in the error comes from keyOf(), so it is the key the database held, not an edited one.
void PendingWriter::expectOneRow(const db::Query& query, int slot) const {
  if (query.rowsAffected() != 1) throw RowChangedElsewhere(table_, keyOf(slot));
}

// A deletion has nothing to read back, so its values stay empty.
WrittenRow PendingWriter::writeDeletion(int slot) {
  QVariantList parameters;
  const QString where = locating(slot, &parameters);
  expectOneRow(run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_, where), parameters), slot);
  return WrittenRow{slot, SlotState::Deleted, {}};
}

// The values are recorded as written so that accept() can tell a later edit from what the database
// now holds.
WrittenRow PendingWriter::writeUpdate(int slot) {
  WrittenRow written{slot, SlotState::Modified, {}};
  QStringList assignments;
  QVariantList parameters;
  for (int column : sortedKeys(changes_.originals(slot))) {
    if (!columns_.isWritten(column)) continue;
    assignments.append(columns_.name(column) + QStringLiteral(" = ?"));
    const QVariant value = columns_.value(slot, column);
    parameters.append(value);
    written.values.insert(column, value);
  }
  // When every edited column belongs to another table, no statement runs, yet the slot is still
  // reported as written.
  if (assignments.isEmpty()) return written;
  const QString where = locating(slot, &parameters);
  expectOneRow(run(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                       .arg(table_, assignments.join(QStringLiteral(", ")), where),
                   parameters),
               slot);
  return written;
}

// The key is always read back, even when it was given. For example, with columns key 0, name 1 and
// price 2 and only name given, this runs "INSERT INTO t (name) VALUES (?) RETURNING key, price".
WrittenRow PendingWriter::writeInsert(int slot) {
  WrittenRow written{slot, SlotState::Inserted, {}};
  // Only the columns given a value, so that the table's defaults apply to the rest; the key
  // and those defaults are read back.
  const QList<int> given = changes_.setColumns(slot);
  QStringList names;
  QStringList marks;
  QVariantList parameters;
  for (int column : given) {
    if (!columns_.isWritten(column)) continue;
    names.append(columns_.name(column));
    marks.append(QStringLiteral("?"));
    parameters.append(columns_.value(slot, column));
  }
  QList<int> readBack;
  QStringList returned;
  for (int column = 0; column < columns_.count(); ++column)
    if (columns_.isWritten(column) && (column == keyIndex_ || !given.contains(column))) {
      readBack.append(column);
      returned.append(columns_.name(column));
    }
  QString statement =
      QStringLiteral("INSERT INTO ") + table_ +
      (names.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                       : QStringLiteral(" (%1) VALUES (%2)")
                             .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
  if (!returned.isEmpty()) statement += QStringLiteral(" RETURNING ") + returned.join(QStringLiteral(", "));
  db::Query& query = run(statement, parameters);
  if (returned.isEmpty()) return written;
  // A statement with RETURNING must give one row; without it the key of the new row would stay
  // unknown.
  if (!query.next()) throw db::DbError(QStringLiteral("%1 新增的记录没有返回键值").arg(table_));
  for (int i = 0; i < readBack.size(); ++i)
    written.values.insert(readBack.at(i), returnedValue(query, i, readBack.at(i)));
  return written;
}

// When appending the value changes the scratch column's kind, the value is not of the column's
// kind, and a null of that kind is returned instead.
QVariant PendingWriter::returnedValue(const db::Query& query, int index, int column) const {
  // Read as loading reads, so the value takes the column's kind; one of another kind (SQLite
  // holds anything anywhere) is not taken.
  const FieldKind kind = columns_.kind(column);
  StoredColumn scratch(kind);
  scratch.appendLoaded(query.value(index));
  return scratch.kind() == kind ? scratch.value(0) : QVariant(metaTypeOf(kind));
}

}  // namespace platform
