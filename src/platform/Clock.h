#pragma once

#include <QDate>

namespace platform {

// Today's date on this workstation, taken in one place so that every operation of a day agrees
// and tests can move the calendar.
QDate workstationToday();

// Tests only: a fixed today; an invalid date returns to the real clock.
void setWorkstationTodayForTesting(const QDate& date);

}  // namespace platform
