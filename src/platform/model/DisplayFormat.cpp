/*
 * Formats numbers by a "0.##" pattern on decimal digit strings. The constructor reduces the
 * pattern to four counts, decimalDigits turns the number into integer and fraction digits, and
 * format rounds, trims, pads and groups those strings before adding the sign.
 */
#include "platform/model/DisplayFormat.h"

#include <algorithm>
#include <cmath>

#include "platform/model/NumericValue.h"

namespace platform {

DisplayFormat::DisplayFormat(const QString& pattern) : pattern_(pattern) {
  const qsizetype point = pattern.indexOf(QLatin1Char('.'));
  const QString integerPart = point < 0 ? pattern : pattern.left(point);
  const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
  // Every "0" counts wherever it stands, and "#" before the point adds nothing. "#,##0.00" gives
  // one integer digit, grouping, two required decimals and no optional ones.
  minIntegerDigits_ = int(integerPart.count(QLatin1Char('0')));
  groupThousands_ = integerPart.contains(QLatin1Char(','));
  requiredDecimals_ = int(decimalPart.count(QLatin1Char('0')));
  optionalDecimals_ = int(decimalPart.count(QLatin1Char('#')));
}

namespace {

// The digits of |number| to 15 significant places, as integer and fraction digit strings.
void decimalDigits(double number, QString* integerDigits, QString* fractionDigits) {
  const QString scientific = QString::number(std::fabs(number), 'e', 14);  // d.dddddddddddddde±x
  const qsizetype e = scientific.indexOf(QLatin1Char('e'));
  QString mantissa = scientific.left(e);
  mantissa.remove(QLatin1Char('.'));
  const int exponent = scientific.mid(e + 1).toInt();
  if (exponent >= 0) {
    // A non-negative exponent moves the point right, padding with zeros, so 1234.5 gives "1234"
    // and "50000000000". A negative exponent puts zeros in front, so 0.0123 gives "0" and "0123"
    // followed by zeros.
    mantissa = mantissa.leftJustified(exponent + 1, QLatin1Char('0'));
    *integerDigits = mantissa.left(exponent + 1);
    *fractionDigits = mantissa.mid(exponent + 1);
  } else {
    *integerDigits = QStringLiteral("0");
    *fractionDigits = QString(-exponent - 1, QLatin1Char('0')) + mantissa;
  }
}

// Adds one to the last digit of a digit string; true when it carried out of the first digit.
bool incrementDigits(QString* digits) {
  for (qsizetype i = digits->size() - 1; i >= 0; --i) {
    if ((*digits)[i] == QLatin1Char('9')) {
      (*digits)[i] = QLatin1Char('0');
    } else {
      (*digits)[i] = QChar((*digits)[i].unicode() + 1);
      return false;
    }
  }
  // An empty string carries at once, which is how a pattern with no decimals passes rounding
  // straight to the integer digits.
  return true;
}

QString groupedThousands(const QString& digits) {
  QString grouped;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits after it, so "1234567"
    // gives "1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += QLatin1Char(',');
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

QString DisplayFormat::format(double number) const {
  if (!std::isfinite(number)) return QString::number(number);
  if (isEmpty()) return QString::number(number, 'g', 15);
  QString integerDigits;
  QString fractionDigits;
  decimalDigits(number, &integerDigits, &fractionDigits);

  const int decimals = requiredDecimals_ + optionalDecimals_;
  fractionDigits = fractionDigits.leftJustified(decimals + 1, QLatin1Char('0'));
  const bool roundUp = fractionDigits[decimals] >= QLatin1Char('5');
  fractionDigits.truncate(decimals);
  // A carry out of the fraction moves into the integer, and one out of the integer adds a leading
  // 1. For 9.996 with "0.##", "99" becomes "00", "9" becomes "0", then "10" is shown.
  if (roundUp && incrementDigits(&fractionDigits) && incrementDigits(&integerDigits))
    integerDigits.prepend(QLatin1Char('1'));

  while (fractionDigits.size() > requiredDecimals_ && fractionDigits.endsWith(QLatin1Char('0')))
    fractionDigits.chop(1);
  while (integerDigits.size() > 1 && integerDigits.startsWith(QLatin1Char('0'))) integerDigits.remove(0, 1);
  // With no required integer digit, a pure fraction drops its zero, so "#.##" shows 0.5 as ".5".
  if (integerDigits == QLatin1String("0") && minIntegerDigits_ == 0 && !fractionDigits.isEmpty())
    integerDigits.clear();
  integerDigits = integerDigits.rightJustified(minIntegerDigits_, QLatin1Char('0'));

  const auto allZero = [](const QString& digits) {
    return std::all_of(digits.begin(), digits.end(), [](QChar digit) { return digit == QLatin1Char('0'); });
  };
  // A value that rounds to zero is shown unsigned: -0.001 with "0.##" gives "0", not "-0".
  const bool zero = allZero(integerDigits) && allZero(fractionDigits);
  QString text = groupThousands_ ? groupedThousands(integerDigits) : integerDigits;
  if (!fractionDigits.isEmpty()) text += QLatin1Char('.') + fractionDigits;
  if (text.isEmpty()) text = QStringLiteral("0");
  return number < 0 && !zero ? QLatin1Char('-') + text : text;
}

bool DisplayFormat::canFormat(const QVariant& value) const {
  double number = 0;
  return !isEmpty() && toNumber(value, &number);
}

QString DisplayFormat::format(const QVariant& value) const {
  double number = 0;
  if (isEmpty() || !toNumber(value, &number)) return QString();
  return format(number);
}

}  // namespace platform
