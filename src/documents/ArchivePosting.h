#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "documents/VoucherPosting.h"

namespace documents {

// A column a new archive row takes from the voucher's column of the same name, and how.
struct ArchiveColumn {
  enum class Value {
    AsItIs,
    Integer,  // 0 when empty or no integer
    Number,   // 0 when empty or no number
    Date,     // empty when no date
  };
  QString name;
  Value value = Value::AsItIs;
};

// Rows of an archive named by a condition on the archive's own columns, values bound in order.
struct ArchiveRows {
  QString condition;
  QVariantList values;
};

// What differs between the postings of vouchers that bring copies into an archive (books into
// TSDA, periodical issues into QKDA): the archive, the columns a new row takes from the
// voucher, the question and messages, and what else the posting changes.
struct ArchivePostingKind {
  QString archiveTable;
  // The new row's columns besides the copies held (KCZL); the counters and the state take
  // their defaults.
  QList<ArchiveColumn> newRowColumns;
  QString addToExistingQuestion;
  QString archiveRowMissing;  // "该图书不存在，不可反登帐！"
  QString negativeQuantity = QStringLiteral("入库数量不能为负数，不可登帐！");
  // The voucher's own check after the barcode and quantity: the message to stop with.
  std::function<std::optional<QString>(const DocumentList& list, int row)> ownCheck;
  // What posting (true) or its reversal (false) does besides the archive row: to the order the
  // voucher names, to the issues a volume binds; none when nothing.
  std::function<QList<PostingStatement>(const DocumentList& list, int row, int quantity, bool posting)>
      followUp;
  // The archive's other rows the follow-up changes (the issues a volume binds); none when unset.
  std::function<ArchiveRows(const DocumentList& list, int row)> otherArchiveRows;
};

// 登帐 of a voucher that brings copies of one barcode (BarCode) into an archive: a barcode not
// in it yet becomes a new row from the voucher's description; for one already there the posting
// asks whether the copies go to it (every row of the barcode). A negative quantity is refused.
// 反登帐 takes the copies back, never below the copies on loan; the row stays. Both follow up on
// the order the voucher names as its kind says. Both lock every archive row they change first,
// in the order of their ids, so two postings sharing rows never wait for each other in a circle.
class ArchivePosting : public VoucherPosting {
 public:
  explicit ArchivePosting(ArchivePostingKind kind);

  QString quantityColumn() const override { return QStringLiteral("RKSL"); }
  // The barcode too: copies go to the barcode stored, never to one another workstation changed.
  QStringList columnsPostedFrom() const override {
    return {quantityColumn(), QStringLiteral("BarCode"), QStringLiteral("DDBH")};
  }
  std::optional<QString> refusePosting(const DocumentList& list, int row) override;
  std::optional<QString> questionBeforePosting(const DocumentList& list, int row) override;
  QList<PostingStatement> postingStatements(const DocumentList& list, int row, int quantity) override;
  std::optional<QString> refuseUnposting(const DocumentList& list, int row) override;
  QList<PostingStatement> unpostingStatements(const DocumentList& list, int row, int quantity) override;

  const ArchivePostingKind& kind() const { return kind_; }

 private:
  QList<PostingStatement> newRowStatements(const DocumentList& list, int row, int quantity) const;
  QList<PostingStatement> lockInIdOrder(const DocumentList& list, int row) const;
  int archiveRows(const DocumentList& list, const QString& barcode) const;
  bool wouldLendMoreThanHeld(const DocumentList& list, const QString& barcode, int quantity) const;
  QList<PostingStatement> followUp(const DocumentList& list, int row, int quantity, bool posting) const;

  ArchivePostingKind kind_;
  // What the look-up before the posting found: the statements add to the row or create it.
  bool rowExists_ = false;
};

}  // namespace documents
