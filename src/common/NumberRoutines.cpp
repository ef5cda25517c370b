#include "common/NumberRoutines.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/model/NumericValue.h"

namespace common {

namespace {

// Significant decimal digits a double is taken to stand for.
constexpr int kSignificantDigits = 15;

qint64 powerOfTen(int exponent) {
  qint64 result = 1;
  for (int i = 0; i < exponent; ++i) result *= 10;
  return result;
}

// The text's value, blanks around it aside, when it is a finite decimal number; read once,
// through one locale made once, since imports read a number from every row.
bool readFloatText(const QString& text, double* value) {
  static const QLocale locale = [] {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c;
  }();
  bool ok = false;
  *value = locale.toDouble(QStringView(text).trimmed(), &ok);
  return ok && std::isfinite(*value);
}

}  // namespace

bool IsIntegerText(const QString& text) {
  bool ok = false;
  text.trimmed().toInt(&ok, 10);
  return ok;
}

bool IsFloatText(const QString& text) {
  double value = 0.0;
  return readFloatText(text, &value);
}

double FloatTextValue(const QString& text) {
  double value = 0.0;
  return readFloatText(text, &value) ? value : 0.0;
}

bool ReadAmountText(const QString& text, double* value) {
  return readFloatText(text, value) && platform::isAmount(*value);
}

bool IsAmountText(const QString& text) {
  double value = 0.0;
  return ReadAmountText(text, &value);
}

double AmountTextValue(const QString& text) {
  double value = 0.0;
  return ReadAmountText(text, &value) ? value : 0.0;
}

double RoundHalfUp(int digits, double x) {
  if (!std::isfinite(x) || x == 0.0) return x;
  // "d.dddddddddddddde±XX": the magnitude as an integer of 15 digits and a power of ten.
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, std::fabs(x));
  qint64 mantissa = buffer[0] - '0';
  for (int i = 2; i <= kSignificantDigits; ++i) mantissa = mantissa * 10 + (buffer[i] - '0');
  const int exponent = std::atoi(buffer + kSignificantDigits + 2);

  const int dropped = (kSignificantDigits - 1) - exponent - digits;
  if (dropped <= 0) return x;  // nothing beyond the requested decimals
  const bool negative = x < 0;
  qint64 kept = 0;
  if (dropped <= kSignificantDigits) {
    const qint64 divisor = powerOfTen(dropped);
    kept = mantissa / divisor;
    const qint64 twiceRest = 2 * (mantissa % divisor);
    // Half up means towards plus infinity: an exact half raises a positive magnitude only.
    if (twiceRest > divisor || (twiceRest == divisor && !negative)) ++kept;
  }
  if (kept == 0) return 0.0;
  const double magnitude = digits >= 0 ? static_cast<double>(kept) / std::pow(10.0, digits)
                                       : static_cast<double>(kept) * std::pow(10.0, -digits);
  return negative ? -magnitude : magnitude;
}

QString FormatRounded(int digits, double x) {
  const double rounded = RoundHalfUp(digits, x);
  if (!std::isfinite(rounded)) return QString();
  QString text = QString::number(rounded, 'g', kSignificantDigits);
  if (text.contains(QLatin1Char('e'))) text = QString::number(rounded, 'f', std::fabs(rounded) < 1 ? 2 : 0);
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  if (point >= 0) text.truncate(point + 3);
  return text;
}

}  // namespace common
