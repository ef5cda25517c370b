#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <deque>
#include <vector>

#include "platform/batch/FieldKind.h"
#include "platform/batch/IntegerValues.h"
#include "platform/batch/TextArena.h"

namespace platform {

class RawResult;

// The values of one column, by slot, held by kind rather than as a QVariant per cell: whole
// numbers, dates (Julian days) and dates with a time (see encodeDateTime) as 64-bit numbers,
// reals as doubles, texts one after another in blocks (TextArena), pictures as byte
// arrays, and a bit per cell for null. A changed text longer than the one before goes to the
// end of the buffer; the old one stays there unused until the rows are read again.
class StoredColumn {
 public:
  explicit StoredColumn(FieldKind kind = FieldKind::Text) : kind_(kind) {}

  FieldKind kind() const { return kind_; }
  size_t size() const { return nulls_.size(); }

  bool isNull(size_t slot) const { return nulls_[slot]; }
  // Integer, Date and DateTime columns.
  qint64 integer(size_t slot) const { return integers_[slot]; }
  double real(size_t slot) const { return reals_[slot]; }
  QString text(size_t slot) const { return arena_.text(places_[slot]); }
  // Whether texts are held in UTF-16 rather than Latin-1 (see TextArena).
  bool textIsWide() const { return arena_.isWide(); }
  // The text of a slot as held, passed to `visitor` as a QStringView or a QLatin1StringView
  // (see TextArena); valid until the column next changes.
  template <typename Visitor>
  decltype(auto) visitText(size_t slot, Visitor&& visitor) const {
    return arena_.visit(places_[slot], std::forward<Visitor>(visitor));
  }
  // The value typed as the kind holds it; a null of that type for null.
  QVariant value(size_t slot) const;
  // Whether the cell holds `value` (null or of this column's kind); nulls equal only nulls.
  bool holds(size_t slot, const QVariant& value) const;

  // `value` is null or already of this column's kind.
  void set(size_t slot, const QVariant& value);
  void appendNull();
  void appendValue(const QVariant& value);
  // A value as the driver gave it. SQLite holds any value in any column: a fraction among
  // integers makes the column real, text among numbers makes it text, so nothing read is lost.
  void appendLoaded(const QVariant& value);
  // A cell of the result's current row, read without a QVariant where its kind allows.
  void appendRead(const RawResult& result, int column);
  // A value worked out by the reader, of this column's kind: a whole number, a text.
  void appendInteger(qint64 number);
  void appendText(QStringView text);
  // The value of `slot` in `other`, held as `other` holds it where the kinds agree.
  void appendCopy(const StoredColumn& other, size_t slot);

  void reserve(size_t rows);
  // Gives back what growing reserved beyond the rows.
  void shrink();
  void clear();

 private:
  void appendReal(double number);
  void appendUtf8(QByteArrayView utf8);
  void promote(FieldKind wider);

  FieldKind kind_;
  std::vector<bool> nulls_;
  IntegerValues integers_;
  // Values by the block, not in one array: a column growing row by row never copies them
  // and leaves no freed arrays behind in the heap.
  std::deque<double> reals_;
  TextArena arena_;
  std::deque<TextArena::Place> places_;
  std::vector<QByteArray> blobs_;
};

}  // namespace platform
