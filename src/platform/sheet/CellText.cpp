/*
 * Turns the doubles a workbook stores into the texts a sheet shows: general, fixed-decimal and
 * zero-padded numbers, and serial day numbers as dates with a time of day. Non-finite numbers give
 * an empty text, and the date paths fall back to generalNumber when no valid date comes out.
 */
#include "platform/sheet/CellText.h"

#include <QTime>
#include <cmath>

namespace platform::cellText {

namespace {

// Beyond this a double no longer holds every whole number exactly.
constexpr double kExactWholeBound = 9007199254740992.0;

bool isWhole(double value) {
  // True only for finite values below 2^53 in magnitude that have no fraction, so converting them
  // to qint64 is exact; 12.0 passes, while 12.5 and infinity fail.
  return std::isfinite(value) && std::fabs(value) < kExactWholeBound && std::floor(value) == value;
}

}  // namespace

QString generalNumber(double value) {
  if (!std::isfinite(value)) return {};
  if (isWhole(value)) return QString::number(qint64(value));
  QString text = QString::number(value, 'g', 15);
  if (!text.contains(QLatin1Char('e'))) return text;
  // Numbers of 1 or more and fractions below 1e-9 keep the exponent, in capitals: 1.5e20 is not
  // whole here and becomes 1.5E+20.
  if (std::fabs(value) >= 1.0 || std::fabs(value) < 1e-9) return text.toUpper();
  // A fraction the 'g' form wrote with an exponent reads better spelled out.
  text = QString::number(value, 'f', 15 - int(std::floor(std::log10(std::fabs(value)))) - 1);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  // Trailing zeros and then a bare point are cut: 0.00001234 is printed with 15 - (-5) - 1 = 19
  // decimals and trimmed to 0.00001234.
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}

QString fixedNumber(double value, int decimals) {
  if (!std::isfinite(value)) return {};
  return QString::number(value, 'f', qBound(0, decimals, 15));
}

QString zeroPaddedNumber(double value, int digits) {
  // A value that is not whole after rounding falls back to the general form; for -7 with 3 digits
  // the magnitude is padded to 007 and the sign put in front, giving -007.
  if (!isWhole(std::round(value))) return generalNumber(value);
  const qint64 whole = qint64(std::round(value));
  const QString digitsText =
      QString::number(whole < 0 ? -whole : whole).rightJustified(digits, QLatin1Char('0'));
  return whole < 0 ? QLatin1Char('-') + digitsText : digitsText;
}

QDate dateFromSerial(double serial, bool dateSystem1904) {
  if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return {};
  const qint64 day = qint64(std::floor(serial));
  if (dateSystem1904) return QDate(1904, 1, 1).addDays(day);
  // Serial 60 is the 29th of February 1900 that never was; days before it are one off.
  if (day < 60) return day < 1 ? QDate() : QDate(1899, 12, 31).addDays(day - 1);
  return QDate(1899, 12, 30).addDays(day);
}

QString dateTime(double serial, bool dateSystem1904) {
  const QDate date = dateFromSerial(serial, dateSystem1904);
  if (!date.isValid()) return generalNumber(serial);
  const QString dateText = date.toString(QStringLiteral("yyyy-MM-dd"));
  // The fraction of the day becomes rounded seconds (0.5 gives 43200, shown as 12:00:00); a
  // fraction that rounds to a full 86400 is dropped instead of wrapping into the next day.
  const qint64 seconds = std::llround((serial - std::floor(serial)) * 86400.0);
  if (seconds == 0 || seconds >= 86400) return dateText;
  return dateText + QLatin1Char(' ') + QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace platform::cellText
