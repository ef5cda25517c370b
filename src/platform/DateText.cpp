#include "platform/DateText.h"

namespace platform {

QString dateText(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QDate parseTypedDate(const QString& text) {
  const QString trimmed = text.trimmed();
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
