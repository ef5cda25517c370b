#pragma once

#include <QDate>
#include <QString>

namespace platform {

// The years a typed date may fall in: what both engines store as a plain date and the reports
// print with four digits. A date outside them is taken as no date at all.
constexpr int kFirstTypedYear = 1900;
constexpr int kLastTypedYear = 9999;

// A date as the windows show it: yyyy-MM-dd, empty for no date.
QString dateText(const QDate& date);

// A date typed by the operator: yyyy-MM-dd, yyyy-M-d, yyyy/M/d, yyyy.M.d or yyyyMMdd, blanks
// around ignored, its year from kFirstTypedYear to kLastTypedYear; an invalid date for anything
// else ("-2026-01-01" is not the year -2026).
QDate parseTypedDate(const QString& text);

}  // namespace platform
