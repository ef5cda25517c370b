#include "platform/model/DisplayFormat.h"

#include <cmath>

namespace platform {

namespace {

QString groupThousands(const QString& digits) {
  QString grouped;
  const int length = int(digits.size());
  for (int i = 0; i < length; ++i) {
    if (i > 0 && (length - i) % 3 == 0) grouped += QLatin1Char(',');
    grouped += digits.at(i);
  }
  return grouped;
}

}  // namespace

QString formatNumber(double value, const QString& format) {
  if (!std::isfinite(value)) return QString::number(value);
  if (format.isEmpty()) return QString::number(value, 'g', 15);

  const qsizetype point = format.indexOf(QLatin1Char('.'));
  const QString wholePart = point < 0 ? format : format.left(point);
  const QString fractionPart = point < 0 ? QString() : format.mid(point + 1);
  const int required = int(fractionPart.count(QLatin1Char('0')));
  const int decimals = required + int(fractionPart.count(QLatin1Char('#')));
  const int minimumWholeDigits = int(wholePart.count(QLatin1Char('0')));
  const bool grouping = wholePart.contains(QLatin1Char(','));

  QString text = QString::number(std::fabs(value), 'f', decimals);
  QString whole = text;
  QString fraction;
  if (decimals > 0) {
    whole = text.section(QLatin1Char('.'), 0, 0);
    fraction = text.section(QLatin1Char('.'), 1, 1);
    while (fraction.size() > required && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  }
  if (whole == QLatin1String("0") && minimumWholeDigits == 0) whole.clear();
  while (whole.size() < minimumWholeDigits) whole.prepend(QLatin1Char('0'));
  if (grouping) whole = groupThousands(whole);

  QString result = whole;
  if (!fraction.isEmpty()) result += QLatin1Char('.') + fraction;
  if (result.isEmpty()) result = QStringLiteral("0");
  const bool zero =
      result.count(QLatin1Char('0')) + result.count(QLatin1Char('.')) + result.count(QLatin1Char(',')) ==
      result.size();
  if (value < 0 && !zero) result.prepend(QLatin1Char('-'));
  return result;
}

}  // namespace platform
