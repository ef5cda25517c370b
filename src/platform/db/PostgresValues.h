#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QSql>
#include <QVariant>
#include <optional>

namespace db::postgres {

// PostgreSQL's numbers for the types this layer reads and writes itself (pg_type.oid).
enum TypeOid : unsigned {
  boolOid = 16,
  byteaOid = 17,
  charOid = 18,
  nameOid = 19,
  int8Oid = 20,
  int2Oid = 21,
  int4Oid = 23,
  textOid = 25,
  oidOid = 26,
  float4Oid = 700,
  float8Oid = 701,
  bpcharOid = 1042,
  varcharOid = 1043,
  dateOid = 1082,
  timeOid = 1083,
  timestampOid = 1114,
  timestamptzOid = 1184,
  timetzOid = 1266,
  numericOid = 1700,
};

// The type a column of `oid` reads as: whole numbers, reals, dates, moments, bytes, else text.
QMetaType fieldType(unsigned oid);
// Whether a value of `oid` in binary form is read here; a statement any of whose columns is not
// gets its rows as text.
bool readsBinary(unsigned oid);

// One value as the server sent it, in text (`binary` false) or binary form, as a QVariant of
// fieldType(oid). A numeric follows `precision` (HighPrecision: its exact text).
QVariant valueOf(unsigned oid, bool binary, QByteArrayView bytes, QSql::NumericalPrecisionPolicy precision);
// A numeric in binary form as the server writes it in text ("-12.50", "NaN").
QByteArray numericText(QByteArrayView binary);
// Days and microseconds since 2000-01-01, PostgreSQL's epoch, of a binary date or timestamp;
// nothing for infinity or a malformed value.
std::optional<qint64> binaryDateDays(QByteArrayView binary);
std::optional<qint64> binaryTimestampMicroseconds(QByteArrayView binary);
// The Julian day of PostgreSQL's epoch.
constexpr qint64 epochJulianDay = 2451545;

// A parameter as libpq takes it: its bytes, whether they are in binary form, or null.
struct Parameter {
  QByteArray bytes;
  bool binary = false;
  bool null = false;
};
// `value` for a parameter the server typed `oid` (0: not known). Binary where the value is of
// the parameter's own kind and fits it; otherwise text the server reads, so that a value that
// does not fit is refused there rather than cut here.
Parameter parameterOf(const QVariant& value, unsigned oid);

}  // namespace db::postgres
