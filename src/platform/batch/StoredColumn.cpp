#include "platform/batch/StoredColumn.h"

#include <QStringDecoder>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/batch/FieldValue.h"
#include "platform/batch/RawResult.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace platform {

namespace {

bool isWholeReal(double real) {
  return real == std::floor(real) && std::fabs(real) < 9e15;
}

// Texts are placed by 32-bit offsets: four thousand million characters a column.
void checkArenaRoom(qsizetype used, qsizetype more) {
  if (used + more > qsizetype(std::numeric_limits<quint32>::max()))
    throw db::DbError(QStringLiteral("一列中的文字太多，无法全部读入"));
}

}  // namespace

QVariant StoredColumn::value(size_t slot) const {
  if (nulls_[slot]) return QVariant(metaTypeOf(kind_));
  switch (kind_) {
    case FieldKind::Integer:
      return QVariant(integers_[slot]);
    case FieldKind::Real:
      return QVariant(reals_[slot]);
    case FieldKind::Date:
      return QVariant(QDate::fromJulianDay(integers_[slot]));
    case FieldKind::DateTime:
      return QVariant(decodeDateTime(integers_[slot]));
    case FieldKind::Text:
      return QVariant(text(slot).toString());
    case FieldKind::Blob:
      return QVariant(blobs_[slot]);
  }
  return {};
}

bool StoredColumn::holds(size_t slot, const QVariant& other) const {
  if (nulls_[slot] || other.isNull()) return nulls_[slot] && other.isNull();
  if (kind_ == FieldKind::Text && other.typeId() == QMetaType::QString) return text(slot) == other.toString();
  if (kind_ == FieldKind::Integer && isWholeNumberType(other.typeId()))
    return integers_[slot] == other.toLongLong();
  return value(slot) == other;
}

void StoredColumn::set(size_t slot, const QVariant& value) {
  const bool null = value.isNull();
  nulls_[slot] = null;
  switch (kind_) {
    case FieldKind::Integer:
      integers_[slot] = null ? 0 : value.toLongLong();
      break;
    case FieldKind::Real:
      reals_[slot] = null ? 0 : value.toDouble();
      break;
    case FieldKind::Date:
      integers_[slot] = null ? 0 : value.toDate().toJulianDay();
      break;
    case FieldKind::DateTime:
      integers_[slot] = null ? 0 : encodeDateTime(value.toDateTime());
      break;
    case FieldKind::Text:
      placeText(slot, null ? QString() : value.toString());
      break;
    case FieldKind::Blob:
      blobs_[slot] = null ? QByteArray() : value.toByteArray();
      break;
  }
}

void StoredColumn::placeText(size_t slot, QStringView text) {
  if (text.size() <= qsizetype(lengths_[slot])) {
    // A text no longer than the one it replaces takes its place.
    std::copy(text.begin(), text.end(), arena_.data() + starts_[slot]);
  } else {
    checkArenaRoom(arena_.size(), text.size());
    starts_[slot] = quint32(arena_.size());
    arena_.append(text);
  }
  lengths_[slot] = quint32(text.size());
}

void StoredColumn::appendNull() {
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
      starts_.push_back(0);
      lengths_.push_back(0);
      break;
    case FieldKind::Blob:
      blobs_.emplace_back();
      break;
  }
}

void StoredColumn::appendValue(const QVariant& value) {
  appendNull();
  set(size() - 1, value);
}

void StoredColumn::appendInteger(qint64 number) {
  nulls_.push_back(false);
  integers_.push_back(number);
}

void StoredColumn::appendReal(double number) {
  nulls_.push_back(false);
  reals_.push_back(number);
}

void StoredColumn::appendText(QStringView text) {
  checkArenaRoom(arena_.size(), text.size());
  nulls_.push_back(false);
  starts_.push_back(quint32(arena_.size()));
  lengths_.push_back(quint32(text.size()));
  arena_.append(text);
}

void StoredColumn::appendUtf8(QByteArrayView utf8) {
  thread_local QStringDecoder decoder(
      QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  // Decoded straight into the buffer: UTF-8 never has fewer bytes than UTF-16 has characters.
  const qsizetype start = arena_.size();
  checkArenaRoom(start, utf8.size());
  arena_.resize(start + utf8.size());
  const QChar* end = decoder.appendToBuffer(arena_.data() + start, utf8);
  const qsizetype length = end - (arena_.constData() + start);
  arena_.resize(start + length);
  nulls_.push_back(false);
  starts_.push_back(quint32(start));
  lengths_.push_back(quint32(length));
}

void StoredColumn::appendLoaded(const QVariant& value) {
  if (value.isNull()) return appendNull();
  const int type = value.typeId();
  switch (kind_) {
    case FieldKind::Integer:
      if (isWholeNumberType(type)) return appendInteger(value.toLongLong());
      if (type == QMetaType::Double || type == QMetaType::Float) {
        if (isWholeReal(value.toDouble())) return appendInteger(qint64(value.toDouble()));
        promote(FieldKind::Real);
        return appendLoaded(value);
      } else {
        bool ok = false;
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

void StoredColumn::reserve(size_t rows) {
  nulls_.reserve(rows);
  switch (kind_) {
    case FieldKind::Integer:
    case FieldKind::Date:
    case FieldKind::DateTime:
      integers_.reserve(rows);
      break;
    case FieldKind::Real:
      reals_.reserve(rows);
      break;
    case FieldKind::Text:
      starts_.reserve(rows);
      lengths_.reserve(rows);
      break;
    case FieldKind::Blob:
      blobs_.reserve(rows);
      break;
  }
}

void StoredColumn::shrink() {
  nulls_.shrink_to_fit();
  integers_.shrink_to_fit();
  reals_.shrink_to_fit();
  arena_.squeeze();
  starts_.shrink_to_fit();
  lengths_.shrink_to_fit();
  blobs_.shrink_to_fit();
}

void StoredColumn::clear() {
  *this = StoredColumn(kind_);
}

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
