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

// Who keeps a drawn number until it is stored, which decides whether its draw waits for the
// server's log flush (PostgreSQL).
enum class NumberUse {
  // A window holds it unsaved (添加 of an order or voucher): the draw's commit waits for the
  // flush, so a server crash meanwhile can never hand the same number out again.
  HeldByWindow,
  // The operation that draws it writes it at once (the desks' loans and reservations): the
  // draw does not wait, so desks do not queue behind each other's disk writes; that
  // operation's own commit flushes the draw first, and a crash before it loses only a number
  // nobody used.
  WrittenAtOnce,
};

// The next number of a daily document series ("TSJY", "TSRK"...): the series' day as YYYYMMDD
// followed by the day's sequence, four digits wide (longer past 9999). The first number drawn
// on a later day than the last one ends in 0001. A series never goes back to an earlier day:
// a workstation whose clock is behind continues the series' later day, so workstations whose
// clocks disagree never draw the same number.
QString NextDocumentNumber(const db::Database& database, const QString& series,
                           NumberUse use = NumberUse::HeldByWindow);
// The same with "today" given instead of taken from this workstation's clock.
QString NextDocumentNumber(const db::Database& database, const QString& series, const QDate& today,
                           NumberUse use = NumberUse::HeldByWindow);

// The next key of a table whose integer keys the program draws itself ("CZRYB", "GKHD"): one
// more than the larger of the table's highest Id and the last id drawn. Any other table name
// throws std::invalid_argument. Both hold their keys in a window unsaved (an operator, a binding
// voucher): drawn as NumberUse::HeldByWindow.
int NextRecordId(const db::Database& database, const QString& table);

}  // namespace common
