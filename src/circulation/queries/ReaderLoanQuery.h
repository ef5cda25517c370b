#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "archivetools/query/ConditionQuery.h"
#include "circulation/queries/QueryList.h"

namespace circulation {

// The reader loan query: every reader, and for the current one six lists: books and
// periodicals on loan, their past loans, and the reservations of each. Nothing is written.
class ReaderLoanQuery {
 public:
  enum Tab {
    BooksOnLoan,
    BookHistory,
    PeriodicalsOnLoan,
    PeriodicalHistory,
    BookReservations,
    PeriodicalReservations,
    TabCount
  };

  // `stateName` gives the caption of a reader's State.
  ReaderLoanQuery(const db::Database& database, const platform::BatchTable::Calculation& stateName);

  // Reads the readers (on a connection of their own: their first rows at once, the rest while
  // the operator looks), then the current reader's lists. Throws db::DbError.
  void open();
  // Reads the readers meeting an advanced-query condition (read-only, one statement), then
  // the current reader's lists. False, with the reader list closed and empty, when the
  // database refuses the condition; lastError() says why. Throws db::DbError when the lists
  // cannot be read.
  bool applyCondition(const QString& condition, const archivetools::ConditionWait& wait = {});
  QString lastError() const { return lastError_; }
  // Reads the six lists of the current reader (empty ones when there is none). Throws
  // db::DbError.
  void followCurrentReader();
  // The current reader's photo as stored; empty when there is no reader or no photo. Throws
  // db::DbError.
  QByteArray currentPhoto() const;

  QueryList& readers() { return readers_; }
  QueryList& tab(int index) { return *tabs_.at(size_t(index)); }
  const QueryList& tab(int index) const { return *tabs_.at(size_t(index)); }

  static QStringList tabCaptions();
  // The page header of a tab's printout.
  static QString printTitle(int index);

 private:
  QVariant currentReaderId() const;

  db::Database database_;
  QueryList readers_;
  std::vector<std::unique_ptr<QueryList>> tabs_;
  QString lastError_;
};

}  // namespace circulation
