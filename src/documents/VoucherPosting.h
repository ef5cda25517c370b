#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace documents {

class DocumentList;

// A statement a posting or its reversal runs in its transaction, values bound in order.
// A stock statement that changes no row fails the whole posting (the stock row went away
// meanwhile); a follow-up (an order's received copies) may find nothing to change.
struct PostingStatement {
  QString text;
  QVariantList values;
  bool mustChangeRows = true;
};

// Who answers the question a posting asks before its transaction: the window asks the
// operator (Yes/No, titled "提示信息"); a test answers.
class PostingQuestions {
 public:
  virtual ~PostingQuestions() = default;
  virtual bool askYesNo(const QString& question) = 0;
};

// What a voucher window adds to the common posting (登帐) and its reversal (反登帐): its checks,
// the question it may ask, its quantity column and its statements. The list does the rest:
// saving first, the state tests, the state change guarded against other workstations, one
// transaction, the messages.
class VoucherPosting {
 public:
  virtual ~VoucherPosting() = default;

  // The column holding the voucher's quantity (an integer as text; anything else counts 0).
  virtual QString quantityColumn() const = 0;
  // The voucher's columns its posting moves copies by. The state change is written with the
  // values this list read for them, so a voucher changed at another workstation meanwhile (its
  // quantity edited, or reversed, edited and posted again) fails rather than moving copies by
  // values no longer stored.
  virtual QStringList columnsPostedFrom() const { return {quantityColumn()}; }
  // The voucher's own checks before posting the list's row `row`: the message to stop with,
  // nothing to go on. May throw db::DbError.
  virtual std::optional<QString> refusePosting(const DocumentList& list, int row) = 0;
  // Asked after the checks (whether the copies go to a book already in the archive): the
  // question, or nothing to ask. No stops the posting without a message; the voucher stays
  // saved and open.
  virtual std::optional<QString> questionBeforePosting(const DocumentList&, int) { return std::nullopt; }
  virtual QList<PostingStatement> postingStatements(const DocumentList& list, int row, int quantity) = 0;
  // The same for the reversal (the stock row must still exist, say).
  virtual std::optional<QString> refuseUnposting(const DocumentList& list, int row) = 0;
  virtual QList<PostingStatement> unpostingStatements(const DocumentList& list, int row, int quantity) = 0;
  // Whether 反登帐 saves the pending rows before it tests the state (and so saves them even on
  // an open voucher) rather than after.
  virtual bool savesBeforeStateTest() const { return false; }
};

}  // namespace documents
