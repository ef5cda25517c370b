/*
 * Keeps a batch table's columns in a deque, each with its name, title, format, write flag, values
 * and version. Stored columns hold one value per slot in a StoredColumn, padded and grown together
 * with slots_. Calculated columns compute theirs from a RowValues view that routes back through
 * value(), so a calculation can read other columns of its own row. Every change to a column's
 * values goes through changed(), which draws a fresh version from one counter for the whole
 * process.
 */
#include "platform/batch/ColumnStore.h"

#include <atomic>

#include "platform/batch/FieldValue.h"
#include "platform/batch/RawResult.h"

namespace platform {

namespace {

// Versions are never reused, not even by a store read afresh.
quint64 nextVersion() {
  // Atomic, so stores on any thread draw distinct numbers; the first drawn is 1, never the default
  // 0 a Column starts with.
  static std::atomic<quint64> last{0};
  return ++last;
}

}  // namespace

QVariant RowValues::value(int column) const {
  return columns_->value(slot_, column);
}

QVariant RowValues::value(const QString& field) const {
  return columns_->value(slot_, columns_->indexOf(field));
}

int ColumnStore::indexOf(const QString& field) const {
  for (int column = 0; column < count(); ++column)
    if (columns_[size_t(column)].name.compare(field, Qt::CaseInsensitive) == 0) return column;
  return -1;
}

int ColumnStore::addStored(const QString& name, FieldKind kind, bool written) {
  Column column;
  column.name = name;
  column.written = written;
  column.values = StoredColumn(kind);
  column.version = nextVersion();
  // Pads the new column with one null per existing slot, so it lines up with the columns already
  // there.
  for (size_t slot = 0; slot < slots_; ++slot) column.values.appendNull();
  columns_.push_back(std::move(column));
  return count() - 1;
}

int ColumnStore::addCalculated(const QString& name, const QString& label, const Calculation& calculation) {
  Column column;
  column.name = name;
  column.label = label;
  column.calculation = calculation;
  columns_.push_back(std::move(column));
  return count() - 1;
}

void ColumnStore::takeLookOf(const ColumnStore& previous) {
  for (Column& column : columns_)
    for (const Column& before : previous.columns_)
      if (!before.calculation && before.name.compare(column.name, Qt::CaseInsensitive) == 0) {
        column.label = before.label;
        column.format = before.format;
        column.numberFormat = before.numberFormat;
      }
  // Calculated columns of previous are appended after this store's columns, in their old order, so
  // their indexes can differ from those they had in previous.
  for (const Column& before : previous.columns_)
    if (before.calculation) {
      addCalculated(before.name, before.label, before.calculation);
      columns_.back().format = before.format;
      columns_.back().numberFormat = before.numberFormat;
    }
}

ColumnStore ColumnStore::storedColumns() const {
  ColumnStore stored;
  for (const Column& column : columns_)
    if (!column.calculation) stored.addStored(column.name, column.values.kind(), column.written);
  return stored;
}

QString ColumnStore::label(int column) const {
  const Column& c = columns_[size_t(column)];
  return c.label.isEmpty() ? c.name : c.label;
}

void ColumnStore::setFormat(int column, const QString& format) {
  Column& c = columns_[size_t(column)];
  c.format = format;
  c.numberFormat = DisplayFormat(format);
}

QVariant ColumnStore::value(int slot, int column) const {
  if (slot < 0 || !isColumn(column)) return {};
  const Column& c = columns_[size_t(column)];
  if (c.calculation) return c.calculation(row(slot));
  return c.values.value(size_t(slot));
}

QString ColumnStore::text(int slot, int column) const {
  const Column& c = columns_[size_t(column)];
  if (!c.calculation && c.values.kind() == FieldKind::Text) return c.values.text(size_t(slot));
  return textOfValue(c, value(slot, column));
}

// Null shows as empty text and blobs show nothing; doubles always go through the number format,
// whole numbers only when the column has a format (1234 with none shows as "1234").
QString ColumnStore::textOfValue(const Column& column, const QVariant& value) const {
  if (value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::Double:
      return column.numberFormat.format(value.toDouble());
    case QMetaType::QDate:
      return value.toDate().toString(column.format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : column.format);
    case QMetaType::QDateTime:
      return value.toDateTime().toString(column.format.isEmpty() ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                                 : column.format);
    case QMetaType::QByteArray:
      return {};
    default:
      if (isWholeNumberType(value.typeId()) && !column.format.isEmpty())
        return column.numberFormat.format(value.toDouble());
      return value.toString();
  }
}

bool ColumnStore::textContains(int slot, int column, const QString& part) const {
  const Column& c = columns_[size_t(column)];
  if (!c.calculation && c.values.kind() == FieldKind::Text)
    return c.values.visitText(size_t(slot),
                              [&part](auto held) { return held.contains(part, Qt::CaseInsensitive); });
  return text(slot, column).contains(part, Qt::CaseInsensitive);
}

bool ColumnStore::holds(int slot, int column, const QVariant& value) const {
  const Column& c = columns_[size_t(column)];
  if (!c.calculation) return c.values.holds(size_t(slot), value);
  const QVariant current = c.calculation(row(slot));
  // For a calculated column two nulls are equal and a null never equals a value; other pairs
  // compare as QVariants.
  if (current.isNull() || value.isNull()) return current.isNull() && value.isNull();
  return current == value;
}

void ColumnStore::set(int slot, int column, const QVariant& value) {
  Column& c = columns_[size_t(column)];
  c.values.set(size_t(slot), value);
  changed(c);
}

void ColumnStore::changed(Column& column) {
  column.version = nextVersion();
}

int ColumnStore::appendSlot() {
  for (Column& column : columns_) {
    if (column.calculation) continue;
    column.values.appendNull();
    changed(column);
  }
  return int(slots_++);
}

int ColumnStore::appendSlot(const SlotFill& fill) {
  for (int column = 0; column < count(); ++column) {
    Column& c = columns_[size_t(column)];
    if (c.calculation) continue;
    // `column` is the index in the store, so calculated columns are skipped without renumbering
    // the stored ones.
    fill(c.values, column);
    changed(c);
  }
  return int(slots_++);
}

bool ColumnStore::readRows(RawResult& result, size_t expectedRows, size_t maxRows, const RowTest& passOver) {
  std::vector<StoredColumn*> read;
  for (Column& column : columns_)
    if (!column.calculation) {
      if (expectedRows > 0) column.values.reserve(slots_ + expectedRows);
      // The i-th stored column reads cell i of each row, so the statement's columns must come in
      // the stored columns' order; the pointers hold because the deque never moves columns.
      read.push_back(&column.values);
    }
  const int count = int(read.size());
  bool ended = true;
  for (size_t rows = 0;; ++rows) {
    // Passed-over rows count too. With maxRows 100 and exactly 100 rows, the loop stops before
    // asking for a 101st, so this call returns false and the next reads none and returns true.
    if (rows == maxRows) {
      ended = false;
      break;
    }
    if (!result.next()) break;
    if (passOver && passOver(result)) continue;
    for (int i = 0; i < count; ++i) read[size_t(i)]->appendRead(result, i);
    ++slots_;
  }
  for (Column& column : columns_) {
    // Memory is trimmed only when the result has ended, since a later call may append more; every
    // version is bumped even when no row was read.
    if (ended) column.values.shrink();
    changed(column);
  }
  return ended;
}

void ColumnStore::clearValues() {
  for (Column& column : columns_) {
    column.values.clear();
    changed(column);
  }
  slots_ = 0;
}

}  // namespace platform
