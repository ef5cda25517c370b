#pragma once

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

namespace circulation {

// A read-only list as a statement with its bound values, for a grid to open (the batch
// table's open(statement, parameters)); dateColumns name the columns holding dates.
struct ListQuery {
  QString statement;
  QVariantHash parameters;
  QStringList dateColumns;
};

// The values a desk takes from the program rather than from its own boxes.
struct DeskContext {
  QString operatorName;
  double finePerDay = 0;  // the desk's own rate: books or periodicals
  QDate today;
};

// The identified reader: the reader row joined with the category's loan rules.
struct ReaderRow {
  int id = 0;
  QString code;
  QString barCode;
  QSqlRecord record;  // every column of the reader query, for the reader panel

  QVariant value(const QString& field) const { return record.value(field); }
};

// The lending panel's item: the selection fields and what its boxes show.
struct ItemPanel {
  int selectedId = 0;  // 0 before any look-up, -1 after one that found nothing
  int copiesHeld = 0;
  int copiesLent = 0;
  int copiesReserved = 0;
  bool countsShown = false;  // the three count boxes are empty when false
  QString barCode;
  QString code;
  QString name;
  QString issueYear;    // periodical issues only
  QString issueNumber;  // periodical issues only
};

// One row of a loan list, as the desk reads it back.
struct LoanRow {
  int id = 0;
  QDate due;
  QString itemBarCode;
};

// Which of the reader's lists an operation changed.
struct ListsToReload {
  bool currentLoans = false;
  bool lostItems = false;
  bool operator==(const ListsToReload&) const = default;
};

// How an operation ended, after its messages were shown.
struct DeskOutcome {
  enum class Kind {
    Nothing,  // no reader or no row: the button does nothing
    Refused,  // a check or a guarded statement refused it; nothing written
    Failed,   // a database failure; everything rolled back
    Done,     // committed
    Unknown,  // the connection broke during the commit: the lists show what is stored
  };
  Kind kind = Kind::Nothing;
  QString message;
  ListsToReload reload;
  QString reloadError;  // a reload after the commit that failed (the operation stands)

  bool done() const { return kind == Kind::Done; }
};

}  // namespace circulation
