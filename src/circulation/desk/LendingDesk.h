#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "circulation/desk/DeskIdentification.h"
#include "circulation/desk/DeskPrompts.h"
#include "circulation/desk/DeskRows.h"
#include "circulation/desk/LendingDeskKind.h"
#include "circulation/desk/LoanWriter.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace circulation {

// The database side of a lending desk (books or periodicals): the reader and item it has
// identified, what its boxes show and propose, and the five operations. The window shows this
// state, hands in what the operator typed and reopens the lists the desk names.
class LendingDesk {
 public:
  // Reopens the lists named; may throw (db::DbError). Set by the window.
  using ListReloader = std::function<void(const ListsToReload&)>;

  // `prompts` (not owned, never null) is where the desk tells the operator and asks.
  LendingDesk(const db::Database& database, const LendingDeskKind& kind, DeskPrompts* prompts);

  void setContext(const DeskContext& context) { context_ = context; }
  void setListReloader(ListReloader reloader) { reloader_ = std::move(reloader); }

  // --- the reader ---
  // Leaving "读者条码" / "读者编号" with `typed` in it, and a reader chosen in the picker.
  void findReaderByBarCode(const QString& typed) { identification_.findReaderByBarCode(typed); }
  void findReaderByCode(const QString& typed) { identification_.findReaderByCode(typed); }
  void chooseReader(int readerId) { identification_.chooseReader(readerId); }

  bool hasReader() const { return identification_.hasReader(); }
  const ReaderRow& reader() const { return identification_.reader(); }
  int readerLoanDays() const;
  int readerLoanLimit() const;
  int readerRenewalLimit() const;
  QString readerBarCodeBox() const { return identification_.readerBarCodeBox(); }
  QString readerCodeBox() const { return identification_.readerCodeBox(); }
  QDate dueDateBox() const { return dueDateBox_; }  // invalid: the box is empty

  // The reader's two lists (empty without a reader).
  ListQuery currentLoansQuery() const;
  ListQuery lostItemsQuery() const;
  // Reading the current loans here counts them as listed, as noteCurrentLoansListed does.
  QList<LoanRow> currentLoans();
  QList<LoanRow> lostItems() const;

  // The current-loan list was shown with `rows` rows: a lend that they leave under the limit
  // counts no more before its transaction (which counts again under the reader's lock).
  void noteCurrentLoansListed(int rows);

  // --- the item of the lending panel ---
  void findItemByBarCode(const QString& typed) { identification_.findItemByBarCode(typed); }
  void findItemByCode(const QString& typed) { identification_.findItemByCode(typed); }
  void chooseItem(int itemId) { identification_.chooseItem(itemId); }
  const ItemPanel& item() const { return identification_.item(); }
  // The reader and item identified, for a window that looks them up itself.
  DeskIdentification& identification() { return identification_; }

  // --- proposals, from the due date of the current loan (invalid: the list has no row) ---
  void proposeFromCurrentLoan(const QDate& due);
  QDate renewalDateBox() const { return renewalDateBox_; }
  QString fineBox() const { return fineBox_; }

  // --- operations; each shows its own messages ---
  // "借阅确认": the deposit box's text and the due-date box (invalid when it holds no date).
  DeskOutcome lend(const QString& depositText, const QDate& dueDate);
  // "续借确认" on the current loan, with the renewal box.
  DeskOutcome renew(int loanId, const QDate& newDueDate);
  // "归还确认" on the current loan, with the fine and damage boxes.
  DeskOutcome returnLoan(int loanId, const QString& fineText, const QString& damageText);
  // "丢失确认" on the current loan, with the compensation box.
  DeskOutcome reportLost(int loanId, const QString& compensationText);
  // "找回确认" on the current row of the lost-item list, with the found panel's boxes.
  DeskOutcome recordFound(int lostLoanId, const QString& fineText, const QString& damageText);

 private:
  // A new reader, or none: its list no longer counts and its due date is proposed anew.
  void readerChanged();
  int ruleOrDefault(const QString& column, int fallback) const;

  ListQuery loanList(const QString& stateCondition) const;
  QList<LoanRow> readLoans(const ListQuery& list) const;
  int currentLoanCount() const;
  Signature signature() const;

  // `itemAsLeft`: the counts of the item the operation changed, as it left them; without them
  // the item on the panel is read again.
  DeskOutcome finish(DeskOutcome outcome, std::optional<ItemCounts> itemAsLeft = std::nullopt);
  DeskOutcome refused(const QString& message);
  DeskOutcome refusedAsAllLent();
  DeskOutcome renewalRefused(int loanId, int limit);
  // `cause`: the database failure, told after the message when it speaks to the librarian.
  DeskOutcome failed(const QString& message, ListsToReload reload = {}, const db::DbError* cause = nullptr);
  DeskOutcome outcomeUnknown();
  template <typename Write>
  DeskOutcome closingOperation(int loanId, const QString& doneMessage, const QString& failedMessage,
                               ListsToReload reload, Write write);

  db::Database database_;
  const LendingDeskKind& kind_;
  DeskPrompts* prompts_;
  LoanWriter writer_;
  DeskContext context_;
  ListReloader reloader_;
  DeskIdentification identification_;

  std::optional<int> listedCurrentLoans_;
  QDate dueDateBox_;
  QDate renewalDateBox_;
  QString fineBox_;
};

}  // namespace circulation
