#include "platform/sheet/XlsxNumberFormat.h"

#include <QRegularExpression>

#include "platform/sheet/CellText.h"

namespace platform {

namespace {

constexpr qsizetype kMaximumPaddedDigits = 30;

bool isBuiltInDate(int id) {
  // 14-17 and 22 everywhere, 27-36 and 50-58 the East Asian date formats.
  return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

// The format's first section with quoted text, escaped characters and [colour] parts removed:
// what is left are the codes that decide the kind.
QString formatCodes(const QString& code) {
  QString codes;
  bool quoted = false;
  bool bracketed = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code.at(i);
    if (quoted) {
      quoted = c != QLatin1Char('"');
    } else if (bracketed) {
      bracketed = c != QLatin1Char(']');
    } else if (c == QLatin1Char('"')) {
      quoted = true;
    } else if (c == QLatin1Char('[')) {
      bracketed = true;
    } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
      ++i;
    } else if (c == QLatin1Char(';')) {
      break;
    } else {
      codes += c;
    }
  }
  return codes;
}

}  // namespace

XlsxNumberFormat XlsxNumberFormat::fromBuiltInId(int id) {
  if (isBuiltInDate(id)) return {Kind::Date, 0};
  if (id == 1) return {Kind::Fixed, 0};
  if (id == 2 || id == 4) return {Kind::Fixed, 2};
  return {Kind::General, 0};
}

XlsxNumberFormat XlsxNumberFormat::fromCode(const QString& code) {
  const QString codes = formatCodes(code).toLower();
  if (codes.contains(QLatin1Char('y')) || codes.contains(QLatin1Char('d')) ||
      codes.contains(QLatin1Char('m')) || codes.contains(QLatin1Char('h')))
    return {Kind::Date, 0};
  static const QRegularExpression padded(QStringLiteral("^0{2,}$"));
  // Longer padding than any number has digits would only make a cell's text grow.
  if (padded.match(codes).hasMatch())
    return {Kind::ZeroPadded, int(qMin(codes.size(), kMaximumPaddedDigits))};
  static const QRegularExpression fixed(QStringLiteral("^[#,]*0(\\.(0+))?$"));
  const QRegularExpressionMatch match = fixed.match(codes);
  if (match.hasMatch()) return {Kind::Fixed, int(match.capturedLength(2))};
  return {Kind::General, 0};
}

QString XlsxNumberFormat::text(double value, bool dateSystem1904) const {
  switch (kind_) {
    case Kind::Date:
      return cellText::dateTime(value, dateSystem1904);
    case Kind::Fixed:
      return cellText::fixedNumber(value, digits_);
    case Kind::ZeroPadded:
      return cellText::zeroPaddedNumber(value, digits_);
    case Kind::General:
      break;
  }
  return cellText::generalNumber(value);
}

}  // namespace platform
