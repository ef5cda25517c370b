/*
 * Turns values given for a column into the form its kind holds, and words the refusal when they do
 * not fit. valueForColumn maps null, empty and blank input to a typed null, then valueOfKind hands
 * the rest to one converter per kind, each giving nothing on failure so refusalText can explain.
 * Beside that it maps driver field types to kinds, parses stored and typed date text, and packs a
 * date with its time of day into one millisecond count.
 */
#include "platform/batch/FieldValue.h"

#include <QSqlField>
#include <cmath>

#include "platform/DateText.h"
#include "platform/batch/RawResult.h"
#include "platform/model/NumericValue.h"

namespace platform {

namespace {

constexpr qint64 msecsPerDay = 86400000;

bool isBlankText(const QVariant& value) {
  return value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

std::optional<QVariant> wholeNumberOf(const QVariant& input) {
  const int type = input.typeId();
  bool ok = false;
  qint64 number = 0;
  if (isWholeNumberType(type)) {
    number = input.toLongLong(&ok);
  } else if (isNumberType(type)) {
    const double real = input.toDouble();
    // A double passes only when finite, whole and below 9e15 in size, under 2^53, so it is exact
    // and the cast cannot overflow: 3.0 gives 3, while 3.5 and 1e20 give nothing.
    ok = std::isfinite(real) && real == std::floor(real) && std::fabs(real) < 9e15;
    number = ok ? qint64(real) : 0;
  } else {
    // Anything else is read as trimmed text, so " 42 " gives 42 and "4.2" gives nothing.
    number = input.toString().trimmed().toLongLong(&ok);
  }
  return ok ? std::optional(QVariant(number)) : std::nullopt;
}

std::optional<QVariant> realNumberOf(const QVariant& input) {
  const int type = input.typeId();
  bool ok = false;
  const double number = isWholeNumberType(type) || isNumberType(type)
                            ? input.toDouble(&ok)
                            : input.toString().trimmed().toDouble(&ok);
  // Infinities and NaN are refused even when the text parsed.
  return ok && std::isfinite(number) ? std::optional(QVariant(number)) : std::nullopt;
}

std::optional<QVariant> dateOf(const QVariant& input) {
  const int type = input.typeId();
  // A QDateTime loses its time of day; text goes through parseDate.
  const QDate date = type == QMetaType::QDate       ? input.toDate()
                     : type == QMetaType::QDateTime ? input.toDateTime().date()
                                                    : parseDate(input.toString().trimmed());
  return date.isValid() ? std::optional(QVariant(date)) : std::nullopt;
}

std::optional<QVariant> momentOf(const QVariant& input) {
  const int type = input.typeId();
  const QDateTime moment = type == QMetaType::QDateTime ? input.toDateTime()
                           : type == QMetaType::QDate   ? input.toDate().startOfDay()
                                                        : parseDateTime(input.toString());
  return moment.isValid() ? std::optional(QVariant(moment)) : std::nullopt;
}

std::optional<QVariant> valueOfKind(FieldKind kind, const QVariant& input) {
  switch (kind) {
    case FieldKind::Text:
      // Text never fails, so refusalText has nothing to say for it.
      return QVariant(input.toString());
    case FieldKind::Integer:
      return wholeNumberOf(input);
    case FieldKind::Real:
      return realNumberOf(input);
    case FieldKind::Date:
      return dateOf(input);
    case FieldKind::DateTime:
      return momentOf(input);
    case FieldKind::Blob:
      // Only a byte array fits a blob; text or numbers are refused.
      return input.typeId() == QMetaType::QByteArray ? std::optional(input) : std::nullopt;
  }
  return std::nullopt;
}

QString refusalText(FieldKind kind, const QString& label, const QVariant& input) {
  switch (kind) {
    case FieldKind::Integer:
      return QStringLiteral("%1：“%2”不是有效的整数").arg(label, input.toString());
    case FieldKind::Real:
      return QStringLiteral("%1：“%2”不是有效的数字").arg(label, input.toString());
    case FieldKind::Date:
    case FieldKind::DateTime:
      return QStringLiteral("%1：“%2”不是有效的日期").arg(label, input.toString());
    case FieldKind::Blob:
      return QStringLiteral("%1：不能写入文字").arg(label);
    case FieldKind::Text:
      break;
  }
  return {};
}

}  // namespace

QMetaType metaTypeOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text:
      return QMetaType(QMetaType::QString);
    case FieldKind::Integer:
      return QMetaType(QMetaType::LongLong);
    case FieldKind::Real:
      return QMetaType(QMetaType::Double);
    case FieldKind::Date:
      return QMetaType(QMetaType::QDate);
    case FieldKind::DateTime:
      return QMetaType(QMetaType::QDateTime);
    case FieldKind::Blob:
      return QMetaType(QMetaType::QByteArray);
  }
  return QMetaType(QMetaType::QString);
}

bool isWholeNumberType(int type) {
  return isIntegerType(type) || type == QMetaType::Bool;
}

FieldKind kindOfField(const QSqlField& field) {
  const int type = field.metaType().id();
  if (isWholeNumberType(type)) return FieldKind::Integer;
  switch (type) {
    case QMetaType::Double:
    case QMetaType::Float:
      return FieldKind::Real;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      // QDateTime fields land here too, so their time of day is dropped.
      return FieldKind::Date;
    case QMetaType::QByteArray:
      return FieldKind::Blob;
    default:
      return FieldKind::Text;
  }
}

QDate parseDate(const QString& text) {
  // The stored form is tried first on the raw text, then the typed forms; only then is a time cut
  // off after ten characters, so "2024-03-05T08:30" gives its date part.
  if (const std::optional<QDate> stored = storedDate(text.utf16(), text.size())) return *stored;
  if (const QDate typed = parseTypedDate(text); typed.isValid()) return typed;
  const QString trimmed = text.trimmed();
  // A stored date with a time of day ("2024-03-05 00:00:00").
  if (trimmed.size() > 10 && (trimmed.at(10) == QLatin1Char(' ') || trimmed.at(10) == QLatin1Char('T')))
    return QDate::fromString(trimmed.left(10), Qt::ISODate);
  return {};
}

QDateTime parseDateTime(const QString& text) {
  const QString trimmed = text.trimmed();
  // Patterns are tried in order on trimmed text: "2024/3/5 9:07" fails the form with seconds and
  // matches "yyyy/M/d H:mm".
  for (const QString& pattern : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                 QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy/M/d H:mm:ss"),
                                 QStringLiteral("yyyy/M/d H:mm")}) {
    const QDateTime moment = QDateTime::fromString(trimmed, pattern);
    if (moment.isValid()) return moment;
  }
  const QDateTime iso = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
  if (iso.isValid()) return iso;
  // A bare date falls back to the start of its day.
  const QDate date = parseDate(trimmed);
  return date.isValid() ? date.startOfDay() : QDateTime();
}

qint64 encodeDateTime(const QDateTime& moment) {
  return encodeDateTime(moment.date().toJulianDay(), moment.time().msecsSinceStartOfDay());
}

qint64 encodeDateTime(qint64 julianDay, int msecsOfDay) {
  // Day 2 with 1000 ms gives 2 × 86400000 + 1000 = 172801000.
  return julianDay * msecsPerDay + msecsOfDay;
}

QDateTime decodeDateTime(qint64 code) {
  // Division and remainder undo the packing: 172801000 gives day 2 and 1000 ms.
  return QDateTime(QDate::fromJulianDay(code / msecsPerDay),
                   QTime::fromMSecsSinceStartOfDay(int(code % msecsPerDay)));
}

std::optional<QVariant> valueForColumn(FieldKind kind, const QString& label, const QVariant& input,
                                       QString* refusal) {
  // An emptied text is null, as the drivers have always written it.
  const bool emptyText = input.typeId() == QMetaType::QString && input.toString().isEmpty();
  // Empty text is null for every kind; whitespace-only text is null except in a text column, where
  // it is kept as given.
  if (input.isNull() || emptyText || (kind != FieldKind::Text && isBlankText(input)))
    return QVariant(metaTypeOf(kind));
  std::optional<QVariant> converted = valueOfKind(kind, input);
  // A refusal is written only when the caller gave a place for it; the result goes back either
  // way.
  if (!converted && refusal) *refusal = refusalText(kind, label, input);
  return converted;
}

}  // namespace platform
