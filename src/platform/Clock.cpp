/*
 * Keeps an optional fixed date in a function-local static; workstationToday returns it when valid,
 * otherwise the system date.
 */
#include "platform/Clock.h"

namespace platform {

namespace {
QDate& fixedToday() {
  static QDate date;
  return date;
}
}  // namespace

QDate workstationToday() {
  const QDate fixed = fixedToday();
  return fixed.isValid() ? fixed : QDate::currentDate();
}

void setWorkstationTodayForTesting(const QDate& date) {
  fixedToday() = date;
}

}  // namespace platform
