#pragma once

#include <QDate>
#include <QString>

#include "platform/db/Database.h"

// The two counters shared by every workstation: document numbers and record ids. Each draw is
// one atomic statement committed on its own, so two workstations drawing at the same instant
// never receive the same value. A value once drawn is never given back.
//
// Both must be called outside any transaction on the connection (before the operation that
// uses the value begins its own); inside one they throw std::logic_error.
// A database error (no connection, no counter table) throws db::DbError; nothing is drawn.
namespace common {

// The next number of a daily document series ("TSJY", "TSRK"...): the series' day as YYYYMMDD
// followed by the day's sequence, four digits wide (longer past 9999). The first number drawn
// on a later day than the last one ends in 0001. A series never goes back to an earlier day:
// a workstation whose clock is behind continues the series' later day, so workstations whose
// clocks disagree never draw the same number.
QString NextDocumentNumber(const db::Database& database, const QString& series);
// The same with "today" given instead of taken from this workstation's clock.
QString NextDocumentNumber(const db::Database& database, const QString& series, const QDate& today);

// The next key of a table whose integer keys the program draws itself ("CZRYB", "GKHD"): one
// more than the larger of the table's highest Id and the last id drawn. Any other table name
// throws std::invalid_argument.
int NextRecordId(const db::Database& database, const QString& table);

}  // namespace common
