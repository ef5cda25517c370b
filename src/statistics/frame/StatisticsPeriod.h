#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace statistics {

// The period a statistic covers: every day from `start` to `end`, both included. A start after
// the end is a period without days: no movement falls in it.
struct StatisticsPeriod {
  QDate start;
  QDate end;

  // The previous calendar month of `today`.
  static StatisticsPeriod previousMonth(const QDate& today);

  // Why the period is read: each action names a bad date in its own words.
  enum class Purpose { Query, Print };
  // The period typed into the two date boxes; nothing, with `message` set, when the start (checked
  // first) or the end is not a date.
  static std::optional<StatisticsPeriod> read(const QString& startText, const QString& endText,
                                              Purpose purpose, QString& message);

  // The day typed into the single date box of a window that counts up to a day: a period of
  // that day alone; nothing, with `message` set, when the box holds no date.
  static std::optional<StatisticsPeriod> readDay(const QString& text, QString& message);

  // The first day any statement must read movements from: the start, or the day after the end
  // when the period is reversed (what follows the end still moves the closing figures back).
  QDate firstDayRead() const;

  // "yyyy年MM月dd日 至 yyyy年MM月dd日", as the printed statistics show a period.
  QString text() const;

  bool operator==(const StatisticsPeriod&) const = default;
};

}  // namespace statistics
