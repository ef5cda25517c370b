#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/batch/FieldKind.h"
#include "platform/batch/RowValues.h"
#include "platform/batch/StoredColumn.h"
#include "platform/model/DisplayFormat.h"

namespace platform {

// The columns of a batch table and their values by slot (a row as read or appended, whether
// shown or not): what each column is called and titled, how it shows, whether a save writes
// it, and its values. A calculated column holds no values; it computes them from the row.
class ColumnStore {
 public:
  using Calculation = std::function<QVariant(const RowValues&)>;

  int count() const { return int(columns_.size()); }
  size_t slotCount() const { return slots_; }
  bool isColumn(int column) const { return column >= 0 && column < count(); }
  // Matched without regard to case; -1 when there is none.
  int indexOf(const QString& field) const;

  // A column read from the database; `written` when save() writes it (it is in the table).
  int addStored(const QString& name, FieldKind kind, bool written);
  int addCalculated(const QString& name, const QString& label, const Calculation& calculation);
  // Titles and formats that `previous` gave its columns of the same names, and its
  // calculated columns: a window's set-up kept through a reload.
  void takeLookOf(const ColumnStore& previous);
  // An empty store with this one's stored columns, in their order: rows read again with the
  // statement that gave these.
  ColumnStore storedColumns() const;

  QString name(int column) const { return columns_[size_t(column)].name; }
  // The title; the name when there is none.
  QString label(int column) const;
  void setLabel(int column, const QString& label) { columns_[size_t(column)].label = label; }
  QString format(int column) const { return columns_[size_t(column)].format; }
  void setFormat(int column, const QString& format);
  FieldKind kind(int column) const { return columns_[size_t(column)].values.kind(); }
  bool isCalculated(int column) const { return bool(columns_[size_t(column)].calculation); }
  bool isWritten(int column) const { return columns_[size_t(column)].written; }
  // The stored values of a column that is not calculated.
  const StoredColumn& values(int column) const { return columns_[size_t(column)].values; }

  RowValues row(int slot) const { return RowValues(this, slot); }
  QVariant value(int slot, int column) const;
  // The text a cell shows, in the column's format.
  QString text(int slot, int column) const;
  // Whether the cell's display text contains `part`, letter case aside.
  bool textContains(int slot, int column, const QString& part) const;
  bool holds(int slot, int column, const QVariant& value) const;
  // Counts up whenever a value of the column changes, so what was worked out from its
  // values (a sort order) can tell it is out of date.
  quint64 version(int column) const { return columns_[size_t(column)].version; }

  // `value` is null or of the column's kind.
  void set(int slot, int column, const QVariant& value);
  // A slot with every value null.
  int appendSlot();
  // A slot whose values `fill` appends straight to each stored column in turn (one value to
  // each, of its kind), with no QVariant between: rows put together while they are read.
  using SlotFill = std::function<void(StoredColumn& values, int column)>;
  int appendSlot(const SlotFill& fill);
  // Appends the rows of `result` (standing before its next row), at most `maxRows` of them,
  // except those `passOver` picks (counted all the same); true when the result has no rows
  // left. Throws db::DbError.
  using RowTest = std::function<bool(const RawResult&)>;
  bool readRows(RawResult& result, size_t expectedRows, size_t maxRows = SIZE_MAX,
                const RowTest& passOver = {});
  void clearValues();

 private:
  struct Column {
    QString name;
    QString label;
    QString format;
    DisplayFormat numberFormat;  // the format read as a number format, once
    bool written = false;
    Calculation calculation;
    StoredColumn values;
    quint64 version = 0;
  };
  QString textOfValue(const Column& column, const QVariant& value) const;
  void changed(Column& column);

  std::deque<Column> columns_;  // columns never move once added
  size_t slots_ = 0;
};

}  // namespace platform
