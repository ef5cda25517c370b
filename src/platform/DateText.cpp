#include "platform/DateText.h"

#include <optional>

namespace platform {

namespace {

bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// The digits of text[from, to) as a number; -1 when one is no ASCII digit.
int digitsValue(QStringView text, qsizetype from, qsizetype to) {
  int value = 0;
  for (qsizetype at = from; at < to; ++at) {
    if (!isDigit(text[at])) return -1;
    value = value * 10 + (text[at].unicode() - u'0');
  }
  return value;
}

QDate typedYearDate(int year, int month, int day) {
  if (year < kFirstTypedYear || year > kLastTypedYear) return {};
  return QDate(year, month, day);
}

// The forms below read without the general parser, which costs microseconds a call: a sheet
// being imported holds hundreds of thousands of dates. Nothing when the text has another form.
std::optional<QDate> quickTypedDate(QStringView text) {
  if (text.size() == 8 && digitsValue(text, 0, 8) >= 0)
    return typedYearDate(digitsValue(text, 0, 4), digitsValue(text, 4, 6), digitsValue(text, 6, 8));
  // yyyy-M-d, yyyy/M/d and yyyy.M.d, month and day of one or two digits.
  if (text.size() < 8 || text.size() > 10) return std::nullopt;
  const QChar separator = text[4];
  if (separator != u'-' && separator != u'/' && separator != u'.') return std::nullopt;
  const qsizetype second = text.indexOf(separator, 5);
  if (second < 6 || second > 7 || text.size() - second - 1 < 1 || text.size() - second - 1 > 2)
    return std::nullopt;
  const int year = digitsValue(text, 0, 4);
  const int month = digitsValue(text, 5, second);
  const int day = digitsValue(text, second + 1, text.size());
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  return typedYearDate(year, month, day);
}

}  // namespace

QString dateText(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate parseTypedDate(const QString& text) {
  const QString trimmed = text.trimmed();
  if (const std::optional<QDate> quick = quickTypedDate(trimmed)) return *quick;
  for (const QString& pattern :
       {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"),
        QStringLiteral("yyyy.M.d"), QStringLiteral("yyyyMMdd")}) {
    const QDate date = QDate::fromString(trimmed, pattern);
    if (date.isValid())
      return date.year() >= kFirstTypedYear && date.year() <= kLastTypedYear ? date : QDate();
  }
  return {};
}

}  // namespace platform
