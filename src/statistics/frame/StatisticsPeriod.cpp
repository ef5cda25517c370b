/*
 * Builds statistics periods: the previous month, two typed dates, or a single typed day. It also
 * gives the first day movements must be read from and the printed text of the period.
 */
#include "statistics/frame/StatisticsPeriod.h"

#include <algorithm>

#include "platform/DateText.h"

namespace statistics {

StatisticsPeriod StatisticsPeriod::previousMonth(const QDate& today) {
  const QDate firstOfThisMonth(today.year(), today.month(), 1);
  // addMonths(-1) keeps day 1, and the day before this month's first is the last day of the
  // previous month, whatever its length; January gives December of the year before.
  return {firstOfThisMonth.addMonths(-1), firstOfThisMonth.addDays(-1)};
}

std::optional<StatisticsPeriod> StatisticsPeriod::read(const QString& startText, const QString& endText,
                                                       Purpose purpose, QString& message) {
  const StatisticsPeriod period{platform::parseTypedDate(startText), platform::parseTypedDate(endText)};
  const bool query = purpose == Purpose::Query;
  // The start is checked first, so when both dates are bad the message names only the start; Query
  // and Print word it differently.
  if (!period.start.isValid())
    message = query ? QStringLiteral("起始日期格式错误") : QStringLiteral("开始日期格式错误");
  else if (!period.end.isValid())
    message = query ? QStringLiteral("终止日期格式错误") : QStringLiteral("截止日期格式错误");
  else
    return period;
  return std::nullopt;
}

std::optional<StatisticsPeriod> StatisticsPeriod::readDay(const QString& text, QString& message) {
  const QDate day = platform::parseTypedDate(text);
  // One day stands for a period whose start and end are both that day.
  if (day.isValid()) return StatisticsPeriod{day, day};
  message = QStringLiteral("日期格式错误");
  return std::nullopt;
}

QDate StatisticsPeriod::firstDayRead() const {
  // Example: start on the 10th and end on the 5th gives min(10th, 6th) = the 6th, so the days
  // between still move the closing figures back.
  return std::min(start, end.addDays(1));
}

QString StatisticsPeriod::text() const {
  const QString format = QStringLiteral("yyyy年MM月dd日");
  return start.toString(format) + QStringLiteral(" 至 ") + end.toString(format);
}

}  // namespace statistics
