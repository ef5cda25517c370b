#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

#include "circulation/desk/DeskIdentification.h"
#include "circulation/desk/DeskPrompts.h"
#include "circulation/desk/DeskRows.h"
#include "circulation/desk/LoanWriter.h"
#include "circulation/reservations/ReservationDeskKind.h"
#include "circulation/reservations/ReservationWriter.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace circulation {

// The current row of the reservation list, as the operations need it.
struct ReservationRow {
  int id = 0;  // 0: the list has no row
  int itemId = 0;
  int readerId = 0;
  QVariant freeCopies;  // sysl as listed
  QVariant loanDays;    // the category's loan days as listed (null: none)
  QVariant loanLimit;   // the category's item limit as listed (null: none)
};

// The database side of a reservation desk (books or periodicals): the reader and item taken
// on its first tab, the list of every open reservation, and the three operations. Each
// operation shows its own messages and, once something changed, has the list reopened and the
// item's counts read again.
class ReservationDesk {
 public:
  // Reopens the reservation list; may throw (db::DbError). Set by the window.
  using ListReloader = std::function<void()>;

  // `prompts` (not owned, never null) is where the desk tells the operator.
  ReservationDesk(const db::Database& database, const ReservationDeskKind& kind, DeskPrompts* prompts);

  void setContext(const DeskContext& context) { context_ = context; }
  void setListReloader(ListReloader reloader) { reloader_ = std::move(reloader); }

  // The reader and the item of "受理预约", found as at the lending desk.
  DeskIdentification& identification() { return identification_; }
  const DeskIdentification& identification() const { return identification_; }

  // The list of every open reservation.
  ListQuery listQuery() const;
  // The operations' view of a list row; `field` gives a column of it by name.
  ReservationRow rowFrom(const std::function<QVariant(const QString&)>& field) const;

  // "预计借阅时间" as the window opens.
  QDate proposedPlannedDate() const { return context_.today.addDays(kFallbackDays); }
  // "应还日期" for the current row: today and the category's loan days.
  QDate proposedDueDate(const ReservationRow& row) const;
  // The age shown beside a birth date: the difference of calendar years ("" without a date).
  QString ageText(const QVariant& birthDate) const;

  // "预  约  确  认" with the planned date (invalid when the box holds no date).
  DeskOutcome reserve(const QDate& planned);
  // "取  消  预  约" on the current row.
  DeskOutcome cancel(const ReservationRow& row);
  // "预  约  转 借  出" on the current row, with the deposit and due-date boxes.
  DeskOutcome turnIntoLoan(const ReservationRow& row, const QString& depositText, const QDate& due);

 private:
  // A date box that holds no date stands for this many days from today.
  static constexpr int kFallbackDays = 10;

  int loanLimitOf(const ReservationRow& row) const;
  // The row's free copies as listed; when the list says none, as they stand now.
  int freeCopiesOf(const ReservationRow& row) const;
  // The reader's loans in state 0 or 1 as they stand now.
  int currentLoanCount(int readerId) const;
  QString limitMessage(int limit) const;
  DeskOutcome refused(const QString& message);
  // `reload`: the reservation changed elsewhere, so the list is shown as it now stands.
  DeskOutcome failed(const QString& message, bool reload, const db::DbError* cause = nullptr);
  DeskOutcome outcomeUnknown();
  DeskOutcome finish(DeskOutcome outcome);
  // The list and the item's counts read again; the failure's text, empty when none.
  QString reloadList();

  db::Database database_;
  const ReservationDeskKind& kind_;
  DeskPrompts* prompts_;
  DeskIdentification identification_;
  ReservationWriter reservations_;
  LoanWriter loans_;
  DeskContext context_;
  ListReloader reloader_;
};

}  // namespace circulation
