/*
 * Holds and converts the cells of one column. Reads turn a cell back into a QVariant typed by the
 * column's kind. Writes and appends split a value into the null bit plus the storage that kind
 * uses (integers_, reals_, arena places, blobs_). Loading goes through appendRead, which stores a
 * raw cell directly when its type suits the kind and otherwise falls back to appendLoaded.
 * appendLoaded converts the driver's QVariant and, when a value cannot fit an Integer or Real
 * column, promotes the whole column to a wider kind and appends again. Each append path pushes
 * exactly one null bit, so size(), which counts those bits, is the slot count.
 */
#include "platform/batch/StoredColumn.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>

#include "platform/batch/FieldValue.h"
#include "platform/batch/RawResult.h"
#include "platform/db/Query.h"

namespace platform {

namespace {

// True for a double with no fraction whose magnitude is below 9e15, so the qint64 cast is exact:
// 3.0 passes, while 3.5 and 1e16 fail, since doubles beyond 2^53 do not hold every whole number.
bool isWholeReal(double real) {
  return real == std::floor(real) && std::fabs(real) < 9e15;
}

}  // namespace

QVariant StoredColumn::value(size_t slot) const {
  // A null cell still carries the column's meta type, so callers can see the kind even without a
  // value.
  if (nulls_[slot]) return QVariant(metaTypeOf(kind_));
  switch (kind_) {
    case FieldKind::Integer:
      return QVariant(integers_[slot]);
    case FieldKind::Real:
      return QVariant(reals_[slot]);
    case FieldKind::Date:
      // Date columns hold Julian day numbers, turned back into a QDate here.
      return QVariant(QDate::fromJulianDay(integers_[slot]));
    case FieldKind::DateTime:
      return QVariant(decodeDateTime(integers_[slot]));
    case FieldKind::Text: {
      // An empty text stays a value: bound as null it would no longer find its row.
      const QString held = text(slot);
      return QVariant(held.isNull() ? QStringLiteral("") : held);
    }
    case FieldKind::Blob:
      return QVariant(blobs_[slot]);
  }
  return {};
}

bool StoredColumn::holds(size_t slot, const QVariant& other) const {
  // Null matches only null, so a null cell against a value, or a value against a null, gives
  // false.
  if (nulls_[slot] || other.isNull()) return nulls_[slot] && other.isNull();
  if (kind_ == FieldKind::Text && other.typeId() == QMetaType::QString) {
    const QString wanted = other.toString();
    // Compares against the held view directly, without building a QString from the arena.
    return visitText(slot, [&wanted](auto held) { return held == wanted; });
  }
  // Whole-number variants compare as 64-bit integers, so an int 5 matches a stored 5 whatever its
  // QVariant type.
  if (kind_ == FieldKind::Integer && isWholeNumberType(other.typeId()))
    return integers_[slot] == other.toLongLong();
  return value(slot) == other;
}

void StoredColumn::set(size_t slot, const QVariant& value) {
  const bool null = value.isNull();
  nulls_[slot] = null;
  switch (kind_) {
    case FieldKind::Integer:
      // A null still stores 0, keeping every storage array aligned by slot.
      integers_.set(slot, null ? 0 : value.toLongLong());
      break;
    case FieldKind::Real:
      reals_[slot] = null ? 0 : value.toDouble();
      break;
    case FieldKind::Date:
      integers_.set(slot, null ? 0 : value.toDate().toJulianDay());
      break;
    case FieldKind::DateTime:
      integers_.set(slot, null ? 0 : encodeDateTime(value.toDateTime()));
      break;
    case FieldKind::Text: {
      const QString text = null ? QString() : value.toString();
      TextArena::Place& place = places_[slot];
      // A text no longer than the slot's current place is written over it: a place of length 5
      // given "abc" keeps its start and becomes length 3. A longer text is appended at the arena's
      // end.
      place = text.size() <= qsizetype(place.length) ? arena_.overwrite(place, text) : arena_.append(text);
      break;
    }
    case FieldKind::Blob:
      blobs_[slot] = null ? QByteArray() : value.toByteArray();
      break;
  }
}

void StoredColumn::appendNull() {
  // Pushes a placeholder into the kind's own storage so every slot has an entry there too.
  nulls_.push_back(true);
  switch (kind_) {
    case FieldKind::Integer:
    case FieldKind::Date:
    case FieldKind::DateTime:
      integers_.push_back(0);
      break;
    case FieldKind::Real:
      reals_.push_back(0);
      break;
    case FieldKind::Text:
      places_.emplace_back();
      break;
    case FieldKind::Blob:
      blobs_.emplace_back();
      break;
  }
}

void StoredColumn::appendValue(const QVariant& value) {
  // Creates the slot as a null, then lets set() write the value and clear the null bit.
  appendNull();
  set(size() - 1, value);
}

// Serves Integer, Date and DateTime columns; the caller passes a Julian day or an encoded
// date-time for the latter two.
void StoredColumn::appendInteger(qint64 number) {
  nulls_.push_back(false);
  integers_.push_back(number);
}

void StoredColumn::appendReal(double number) {
  nulls_.push_back(false);
  reals_.push_back(number);
}

void StoredColumn::appendText(QStringView text) {
  places_.push_back(arena_.append(text));
  nulls_.push_back(false);
}

void StoredColumn::appendUtf8(QByteArrayView utf8) {
  places_.push_back(arena_.appendUtf8(utf8));
  nulls_.push_back(false);
}

void StoredColumn::appendLoaded(const QVariant& value) {
  if (value.isNull()) return appendNull();
  const int type = value.typeId();
  switch (kind_) {
    case FieldKind::Integer:
      if (isWholeNumberType(type)) return appendInteger(value.toLongLong());
      if (type == QMetaType::Double || type == QMetaType::Float) {
        // 42.0 is stored as the integer 42. 42.5 promotes the column to Real, and the retry then
        // takes the Real branch.
        if (isWholeReal(value.toDouble())) return appendInteger(qint64(value.toDouble()));
        promote(FieldKind::Real);
        return appendLoaded(value);
      } else {
        bool ok = false;
        // Any other type is parsed as text: "17" becomes 17, while "abc" promotes the column to
        // Text.
        const qint64 number = value.toString().toLongLong(&ok);
        if (ok) return appendInteger(number);
        promote(FieldKind::Text);
        return appendLoaded(value);
      }
    case FieldKind::Real: {
      bool ok = false;
      const double number = value.toDouble(&ok);
      if (ok) return appendReal(number);
      promote(FieldKind::Text);
      return appendLoaded(value);
    }
    case FieldKind::Date: {
      // Dates that do not parse are stored as null; they do not widen the column.
      const QDate date = type == QMetaType::QString ? parseDate(value.toString()) : db::dateFromValue(value);
      return date.isValid() ? appendInteger(date.toJulianDay()) : appendNull();
    }
    case FieldKind::DateTime: {
      const QDateTime moment =
          type == QMetaType::QDateTime ? value.toDateTime() : parseDateTime(value.toString());
      return moment.isValid() ? appendInteger(encodeDateTime(moment)) : appendNull();
    }
    case FieldKind::Text:
      return appendText(value.toString());
    case FieldKind::Blob:
      nulls_.push_back(false);
      blobs_.push_back(value.toByteArray());
      return;
  }
}

void StoredColumn::appendRead(const RawResult& result, int column) {
  // Each kind takes matching raw cells directly. A cell of another type breaks out of the switch
  // to appendLoaded, which converts it or promotes the column.
  const RawCell cell = result.cell(column);
  if (cell.type == RawCell::Type::Null) return appendNull();
  switch (kind_) {
    case FieldKind::Integer:
      if (cell.type == RawCell::Type::Integer) return appendInteger(cell.integer);
      break;
    case FieldKind::Real:
      if (cell.type == RawCell::Type::Integer) return appendReal(double(cell.integer));
      if (cell.type == RawCell::Type::Real) return appendReal(cell.real);
      break;
    case FieldKind::Text:
      if (cell.type == RawCell::Type::Text) return appendUtf8(cell.text);
      break;
    case FieldKind::Date:
      if (cell.type == RawCell::Type::Moment) return appendInteger(cell.integer);
      if (cell.type == RawCell::Type::Text) {
        // An empty optional means the text was not recognised and falls through to appendLoaded.
        // An optional holding an invalid date is stored as null.
        if (const std::optional<QDate> date = storedDate(cell.text.data(), cell.text.size()))
          return date->isValid() ? appendInteger(date->toJulianDay()) : appendNull();
      }
      break;
    case FieldKind::DateTime:
      if (cell.type == RawCell::Type::Moment) return appendInteger(encodeDateTime(cell.integer, cell.msecs));
      break;
    case FieldKind::Blob:
      break;
  }
  appendLoaded(result.value(column));
}

void StoredColumn::appendCopy(const StoredColumn& other, size_t slot) {
  // A null copies as a null regardless of either column's kind.
  if (other.isNull(slot)) return appendNull();
  if (other.kind_ == kind_) {
    switch (kind_) {
      case FieldKind::Integer:
      case FieldKind::Date:
      case FieldKind::DateTime:
        return appendInteger(other.integer(slot));
      case FieldKind::Real:
        return appendReal(other.real(slot));
      case FieldKind::Text:
        return other.visitText(slot, [this](auto text) {
          // A wide view appends as is. A Latin-1 view of pure ASCII goes through appendUtf8,
          // because appendText needs UTF-16. Latin-1 bytes above 0x7F are not valid UTF-8, so they
          // are converted to a QString first.
          if constexpr (std::is_same_v<decltype(text), QStringView>)
            appendText(text);
          else if (std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; }))
            appendUtf8(QByteArrayView(text.data(), text.size()));  // ASCII is UTF-8 as it stands
          else
            appendText(text.toString());
        });
      case FieldKind::Blob:
        break;
    }
  }
  // Reached when the kinds differ, and for blobs. The copy goes through value() and appendLoaded,
  // so it may promote this column.
  appendLoaded(other.value(slot));
}

void StoredColumn::reserve(size_t rows) {
  nulls_.reserve(rows);
  // Only the null bits and blobs are reserved here; the other storage grows by the block.
  if (kind_ == FieldKind::Blob) blobs_.reserve(rows);
}

void StoredColumn::shrink() {
  nulls_.shrink_to_fit();
  integers_.shrink_to_fit();
  reals_.shrink_to_fit();
  arena_.shrink();
  places_.shrink_to_fit();
  blobs_.shrink_to_fit();
}

void StoredColumn::clear() {
  *this = StoredColumn(kind_);
}

// Copies every slot out as a QVariant, resets the column to the wider kind, and re-appends them.
// For Text, each value is converted with toString so set() receives a QString. Nulls come back as
// nulls.
void StoredColumn::promote(FieldKind wider) {
  std::vector<QVariant> values;
  values.reserve(size());
  for (size_t slot = 0; slot < size(); ++slot) values.push_back(value(slot));
  *this = StoredColumn(wider);
  reserve(values.size());
  for (const QVariant& value : values)
    appendValue(value.isNull() ? QVariant() : wider == FieldKind::Text ? QVariant(value.toString()) : value);
}

}  // namespace platform
