#pragma once

#include <QDate>
#include <QString>

namespace platform {

// A date as the windows show it: yyyy-MM-dd, empty for no date.
QString dateText(const QDate& date);

// A date typed by the operator: yyyy-MM-dd, yyyy-M-d, yyyy/M/d, yyyy.M.d or yyyyMMdd, blanks
// around ignored; an invalid date for anything else.
QDate parseTypedDate(const QString& text);

}  // namespace platform
