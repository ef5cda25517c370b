/*
 * Converts PostgreSQL values between their wire forms and QVariants. On reading, valueOf sends
 * each value to textValue or binaryValue, which both yield the Qt type fieldType gives for the
 * oid, or a null of that type where the bytes do not parse. Numerics in either form pass through
 * realOf for the precision policy, and a binary numeric is first rewritten as text by numericText.
 * On writing, parameterOf uses binary form only for a value that matches the parameter's oid and
 * fits it, and otherwise hands the value to textParameter for the server to parse.
 */
#include "platform/db/PostgresValues.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtEndian>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/model/NumericValue.h"

namespace db::postgres {

namespace {

// Reads the first sizeof(Number) bytes, most significant first, as the binary wire form sends
// them; every caller checks the length beforehand.
template <typename Number>
Number bigEndian(const char* bytes) {
  return qFromBigEndian<Number>(bytes);
}

template <typename Number>
QByteArray bigEndianBytes(Number number) {
  QByteArray bytes(sizeof(Number), Qt::Uninitialized);
  qToBigEndian(number, bytes.data());
  return bytes;
}

constexpr qint64 microsecondsPerDay = 86400LL * 1000 * 1000;

// C++ division rounds toward zero, so a negative rest is moved into the previous day: -1 gives
// days 0 and rest -1, then rest 86399999999 and days -1, the last microsecond before the epoch.
// The rest / 1000 drops any part of a millisecond.
QDateTime momentOf(qint64 microseconds) {
  qint64 days = microseconds / microsecondsPerDay;
  qint64 rest = microseconds % microsecondsPerDay;
  if (rest < 0) {
    rest += microsecondsPerDay;
    --days;
  }
  // The clock time as stored: a moment is the workstation's wall-clock time.
  return QDateTime(QDate::fromJulianDay(epochJulianDay + days),
                   QTime::fromMSecsSinceStartOfDay(int(rest / 1000)));
}

// Only a numeric column follows the policy: HighPrecision keeps the server's exact text as a
// QString, the Int64 and Int32 policies truncate toward zero (12.9 gives 12), and any other
// policy, like every float column, gives the double.
QVariant realOf(unsigned oid, double number, QByteArrayView text, QSql::NumericalPrecisionPolicy precision) {
  if (oid == numericOid) {
    switch (precision) {
      case QSql::HighPrecision:
        return QString::fromLatin1(text);
      case QSql::LowPrecisionInt64:
        return qlonglong(number);
      case QSql::LowPrecisionInt32:
        return int(number);
      default:
        break;
    }
  }
  return number;
}

// The whole text must parse, so trailing characters fail it. What std::from_chars rejects is then
// compared, ignoring case, with the three words the server writes for special values; anything
// else, including a value beyond double's range, sets *ok false.
double doubleOfText(QByteArrayView text, bool* ok) {
  double number = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  *ok = failure == std::errc() && end == text.data() + text.size();
  if (*ok) return number;
  const QByteArray word = text.toByteArray().toLower();
  *ok = true;
  if (word == "nan") return std::numeric_limits<double>::quiet_NaN();
  if (word == "infinity") return std::numeric_limits<double>::infinity();
  if (word == "-infinity") return -std::numeric_limits<double>::infinity();
  *ok = false;
  return 0;
}

// Gives nothing for empty text, stray characters or a number that does not fit: "2147483648" fails
// for int.
template <typename Integer>
std::optional<Integer> integerOfText(QByteArrayView text) {
  Integer number = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (failure != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// Dispatches on the column's Qt type rather than its oid. A number that does not parse becomes a
// null of its type, never 0.
QVariant textValue(unsigned oid, QByteArrayView text, QSql::NumericalPrecisionPolicy precision) {
  switch (fieldType(oid).id()) {
    case QMetaType::Bool:
      return text == "t";
    case QMetaType::Int: {
      const auto number = integerOfText<int>(text);
      return number ? QVariant(*number) : QVariant(QMetaType(QMetaType::Int));
    }
    case QMetaType::LongLong: {
      const auto number = integerOfText<qlonglong>(text);
      return number ? QVariant(*number) : QVariant(QMetaType(QMetaType::LongLong));
    }
    case QMetaType::Double: {
      bool ok = false;
      const double number = doubleOfText(text, &ok);
      return ok ? realOf(oid, number, text, precision) : QVariant(QMetaType(QMetaType::Double));
    }
    case QMetaType::QDate:
      // Only the first ten characters, the year, month and day, are parsed, so anything the server
      // writes after them is ignored.
      return QDate::fromString(QString::fromLatin1(text.first(qMin<qsizetype>(10, text.size()))),
                               Qt::ISODate);
    case QMetaType::QTime:
      return QTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    case QMetaType::QDateTime:
      // A moment without a time zone is the wall-clock time stored; one with a zone keeps it.
      {
        QString iso = QString::fromLatin1(text);
        // The server puts a space between day and time, where ISO parsing needs a T.
        if (iso.size() > 10 && iso.at(10) == QLatin1Char(' ')) iso[10] = QLatin1Char('T');
        return QDateTime::fromString(iso, Qt::ISODate);
      }
    case QMetaType::QByteArray: {
      const QByteArray escaped = text.toByteArray();
      // Hex output of a bytea starts with a backslash and x and is decoded; any other text is
      // returned byte for byte.
      if (escaped.startsWith("\\x")) return QByteArray::fromHex(escaped.mid(2));
      return escaped;
    }
    default:
      return QString::fromUtf8(text);
  }
}

// Each fixed-size type must have its exact length, or it reads as a null of its type; a float4 is
// widened to double.
QVariant binaryValue(unsigned oid, QByteArrayView bytes, QSql::NumericalPrecisionPolicy precision) {
  const char* data = bytes.data();
  const qsizetype size = bytes.size();
  switch (oid) {
    case boolOid:
      return size == 1 && data[0] != 0;
    case int2Oid:
      return size == 2 ? QVariant(int(bigEndian<qint16>(data))) : QVariant(QMetaType(QMetaType::Int));
    case int4Oid:
      return size == 4 ? QVariant(int(bigEndian<qint32>(data))) : QVariant(QMetaType(QMetaType::Int));
    case oidOid:
      return size == 4 ? QVariant(int(bigEndian<quint32>(data))) : QVariant(QMetaType(QMetaType::Int));
    case int8Oid:
      return size == 8 ? QVariant(qlonglong(bigEndian<qint64>(data)))
                       : QVariant(QMetaType(QMetaType::LongLong));
    case float4Oid:
      return size == 4 ? QVariant(double(qFromBigEndian<float>(data)))
                       : QVariant(QMetaType(QMetaType::Double));
    case float8Oid:
      return size == 8 ? QVariant(qFromBigEndian<double>(data)) : QVariant(QMetaType(QMetaType::Double));
    case numericOid: {
      // Going through text means HighPrecision gets the exact digits and the other policies the
      // same double a text numeric would give.
      const QByteArray text = numericText(bytes);
      bool ok = false;
      const double number = doubleOfText(text, &ok);
      return ok ? realOf(oid, number, text, precision) : QVariant(QMetaType(QMetaType::Double));
    }
    case dateOid: {
      const auto days = binaryDateDays(bytes);
      return days ? QDate::fromJulianDay(epochJulianDay + *days) : QDate();
    }
    case timestampOid: {
      const auto microseconds = binaryTimestampMicroseconds(bytes);
      return microseconds ? momentOf(*microseconds) : QDateTime();
    }
    case byteaOid:
      return bytes.toByteArray();
    default:
      // char, name, text, bpchar and varchar send their UTF-8 text as their binary form.
      return QString::fromUtf8(bytes);
  }
}

}  // namespace

// numeric shares Double with the float types, although realOf may return a numeric as a QString or
// an integer.
QMetaType fieldType(unsigned oid) {
  switch (oid) {
    case boolOid:
      return QMetaType(QMetaType::Bool);
    case int8Oid:
      return QMetaType(QMetaType::LongLong);
    case int2Oid:
    case int4Oid:
    case oidOid:
      return QMetaType(QMetaType::Int);
    case numericOid:
    case float4Oid:
    case float8Oid:
      return QMetaType(QMetaType::Double);
    case dateOid:
      return QMetaType(QMetaType::QDate);
    case timeOid:
    case timetzOid:
      return QMetaType(QMetaType::QTime);
    case timestampOid:
    case timestamptzOid:
      return QMetaType(QMetaType::QDateTime);
    case byteaOid:
      return QMetaType(QMetaType::QByteArray);
    default:
      return QMetaType(QMetaType::QString);
  }
}

// Exactly the oids binaryValue decodes; time, timetz and timestamptz are not among them and so are
// read from text.
bool readsBinary(unsigned oid) {
  switch (oid) {
    case boolOid:
    case byteaOid:
    case charOid:
    case nameOid:
    case int8Oid:
    case int2Oid:
    case int4Oid:
    case textOid:
    case oidOid:
    case float4Oid:
    case float8Oid:
    case bpcharOid:
    case varcharOid:
    case dateOid:
    case timestampOid:
    case numericOid:
      return true;
    default:
      return false;
  }
}

QVariant valueOf(unsigned oid, bool binary, QByteArrayView bytes, QSql::NumericalPrecisionPolicy precision) {
  return binary ? binaryValue(oid, bytes, precision) : textValue(oid, bytes, precision);
}

// A header of four 16-bit words, digit count, weight, sign and scale, precedes the base-10000
// digits. Sign 0x4000 adds a minus, and a short buffer, a negative count or scale, or missing
// digits give NaN. Example: digits 12 and 5000, weight 0, scale 2, sign 0x4000 give whole part 12,
// then fraction 5000 cut to two places: -12.50.
QByteArray numericText(QByteArrayView binary) {
  if (binary.size() < 8) return "NaN";
  const char* data = binary.data();
  const int digitCount = bigEndian<qint16>(data);
  const int weight = bigEndian<qint16>(data + 2);
  const quint16 sign = bigEndian<quint16>(data + 4);
  const int scale = bigEndian<qint16>(data + 6);
  if (sign == 0xC000) return "NaN";
  if (sign == 0xD000) return "Infinity";
  if (sign == 0xF000) return "-Infinity";
  if (digitCount < 0 || binary.size() < 8 + 2 * qsizetype(digitCount) || scale < 0) return "NaN";
  // A digit past either end counts as zero, which pads the whole part when weight exceeds the
  // digits sent and the fraction when scale does.
  const auto digit = [&](int index) -> int {
    return index >= 0 && index < digitCount ? bigEndian<qint16>(data + 8 + 2 * index) : 0;
  };
  // Base-10000 digits: `weight` is the power of 10000 of the first one.
  QByteArray text;
  if (sign == 0x4000) text += '-';
  // No digit lies before the point: 0.0005 is weight -1, digit 5, scale 4, and the fraction loop
  // starting at index 0 writes 0005.
  if (weight < 0) {
    text += '0';
  } else {
    // The first group is written without leading zeros and each later one padded to four digits,
    // so weight 1 with digits 1 and 2 gives 10002.
    text += QByteArray::number(digit(0));
    for (int index = 1; index <= weight; ++index) {
      const QByteArray group = QByteArray::number(digit(index));
      text += QByteArray(4 - group.size(), '0') + group;
    }
  }
  if (scale > 0) {
    QByteArray fraction;
    // Groups are added until at least `scale` digits exist, then the surplus is cut without
    // rounding.
    for (int index = weight + 1; fraction.size() < scale; ++index) {
      const QByteArray group = QByteArray::number(digit(index));
      fraction += QByteArray(4 - group.size(), '0') + group;
    }
    text += '.' + fraction.left(scale);
  }
  return text;
}

std::optional<qint64> binaryDateDays(QByteArrayView binary) {
  if (binary.size() != 4) return std::nullopt;
  const qint32 days = bigEndian<qint32>(binary.data());
  if (days == std::numeric_limits<qint32>::max() || days == std::numeric_limits<qint32>::min())
    return std::nullopt;
  return days;
}

std::optional<qint64> binaryTimestampMicroseconds(QByteArrayView binary) {
  if (binary.size() != 8) return std::nullopt;
  const qint64 microseconds = bigEndian<qint64>(binary.data());
  if (microseconds == std::numeric_limits<qint64>::max() ||
      microseconds == std::numeric_limits<qint64>::min())
    return std::nullopt;
  return microseconds;
}

namespace {

Parameter textParameter(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return {value.toBool() ? "true" : "false", false, false};
    case QMetaType::Double:
    case QMetaType::Float: {
      const double number = value.toDouble();
      if (std::isnan(number)) return {"NaN", false, false};
      if (std::isinf(number)) return {number > 0 ? "Infinity" : "-Infinity", false, false};
      // Seventeen significant digits let every double be read back unchanged.
      return {QByteArray::number(number, 'g', 17), false, false};
    }
    case QMetaType::QDate:
      return {value.toDate().toString(Qt::ISODate).toLatin1(), false, false};
    case QMetaType::QTime:
      return {value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1(), false, false};
    case QMetaType::QDateTime:
      return {value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1(), false,
              false};
    case QMetaType::QByteArray:
      return {"\\x" + value.toByteArray().toHex(), false, false};
    default:
      // Every other type, integers included, goes as the UTF-8 of QVariant's own string
      // conversion.
      return {value.toString().toUtf8(), false, false};
  }
}

bool isWholeNumber(const QVariant& value) {
  if (!platform::isIntegerType(value.typeId())) return false;
  const bool unsignedType = value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong;
  // An unsigned value above the largest qint64 is refused, since toLongLong could not return it
  // unchanged.
  return !unsignedType || value.toULongLong() <= quint64(std::numeric_limits<qint64>::max());
}

template <typename Integer>
std::optional<Parameter> integerParameter(const QVariant& value) {
  if (!isWholeNumber(value)) return std::nullopt;
  const qint64 number = value.toLongLong();
  if (number < std::numeric_limits<Integer>::min() || number > std::numeric_limits<Integer>::max())
    return std::nullopt;
  return Parameter{bigEndianBytes<Integer>(Integer(number)), true, false};
}

// A null text, bytes or day are NULL, as every Qt driver binds them.
bool isNullValue(const QVariant& value) {
  if (value.isNull()) return true;
  switch (value.typeId()) {
    case QMetaType::QString:
      // An empty but non-null QString is a value, not NULL.
      return value.toString().isNull();
    case QMetaType::QByteArray:
      return value.toByteArray().isNull();
    case QMetaType::QDate:
      return !value.toDate().isValid();
    case QMetaType::QTime:
      return !value.toTime().isValid();
    case QMetaType::QDateTime:
      return !value.toDateTime().isValid();
    default:
      return false;
  }
}

}  // namespace

// Null is decided first, whatever the oid. Only int2, int4, int8, float8, bool, date and bytea can
// go in binary form, each only for a value of matching kind; a QString for an int4 goes as text.
Parameter parameterOf(const QVariant& value, unsigned oid) {
  if (isNullValue(value)) return {{}, false, true};
  std::optional<Parameter> binary;
  switch (oid) {
    case int2Oid:
      binary = integerParameter<qint16>(value);
      break;
    case int4Oid:
      binary = integerParameter<qint32>(value);
      break;
    case int8Oid:
      binary = integerParameter<qint64>(value);
      break;
    case float8Oid:
      if (value.typeId() == QMetaType::Double || isWholeNumber(value))
        binary = Parameter{bigEndianBytes<double>(value.toDouble()), true, false};
      break;
    case boolOid:
      if (value.typeId() == QMetaType::Bool)
        binary = Parameter{QByteArray(1, value.toBool() ? 1 : 0), true, false};
      break;
    case dateOid:
      // Sent as the day count since PostgreSQL's epoch: the Julian day minus epochJulianDay.
      if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
        binary = Parameter{bigEndianBytes<qint32>(qint32(value.toDate().toJulianDay() - epochJulianDay)),
                           true, false};
      break;
    case byteaOid:
      if (value.typeId() == QMetaType::QByteArray) binary = Parameter{value.toByteArray(), true, false};
      break;
    default:
      break;
  }
  return binary ? *binary : textParameter(value);
}

}  // namespace db::postgres
