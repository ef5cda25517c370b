#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace books {

class DocumentList;

// A statement a posting or its reversal runs in its transaction, values bound in order.
// A stock statement that changes no row fails the whole posting (the stock row went away
// meanwhile); a follow-up (an order's received copies) may find nothing to change.
struct PostingStatement {
  QString text;
  QVariantList values;
  bool mustChangeRows = true;
};

// What a voucher window adds to the common posting (登帐) and its reversal (反登帐): its checks,
// its quantity column and its statements. The list does the rest: saving first, the state
// tests, the state change guarded against other workstations, one transaction, the messages.
class VoucherPosting {
 public:
  virtual ~VoucherPosting() = default;

  // The column holding the voucher's quantity (an integer as text; anything else counts 0).
  virtual QString quantityColumn() const = 0;
  // The voucher's own checks before posting the list's row `row`: the message to stop with,
  // an empty text to stop silently (a question answered No), nothing to go on.
  // May throw db::DbError.
  virtual std::optional<QString> refusePosting(const DocumentList& list, int row) = 0;
  virtual QList<PostingStatement> postingStatements(const DocumentList& list, int row, int quantity) = 0;
  // The same for the reversal (the stock row must still exist, say).
  virtual std::optional<QString> refuseUnposting(const DocumentList& list, int row) = 0;
  virtual QList<PostingStatement> unpostingStatements(const DocumentList& list, int row, int quantity) = 0;
};

}  // namespace books
