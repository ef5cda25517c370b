#pragma once

#include <QDate>
#include <QString>
#include <QVariantHash>

#include "circulation/readers/CardLog.h"

namespace circulation {

class ReaderArchive;

// Who does a card operation, and on which day.
struct CardClerk {
  QDate today;
  QString operatorName;
};

// The seven operations on the current reader's library card. Each changes the reader's state
// and adds or completes a row of a card log, all pending in the register until its save; none
// asks or writes anything. Each returns false and changes nothing without a saved current
// reader (the log rows of one not saved would belong to no one) or when the operation does
// not apply.
class CardOperations {
 public:
  explicit CardOperations(ReaderArchive& archive) : archive_(archive) {}

  bool reportLoss(const CardClerk& clerk);                    // 挂失
  bool recoverLoss(const CardClerk& clerk);                   // 恢复 of the latest open report
  bool extend(const QDate& endDate, const CardClerk& clerk);  // 延期
  bool replace(const QString& newCode, const QString& newBarCode, const QString& feeText,
               const CardClerk& clerk);           // 补办
  bool suspend(const CardClerk& clerk);           // 暂停
  bool resumeSuspension(const CardClerk& clerk);  // 恢复 of the latest open suspension
  bool cancel(const CardClerk& clerk);            // 注销

  // Why the last operation changed nothing although it applied (a new code that does not
  // fit); empty otherwise.
  QString lastError() const { return lastError_; }

 private:
  // The reader's state (and `more` columns) and a new log row holding `logValues`.
  bool moveWithNewLogRow(int state, const QVariantHash& more, CardLog log, QVariantHash logValues);
  // The reader back to 0 and the latest open row of `log` completed, when there is one.
  bool recover(CardLog log, const QString& operatorColumn, const CardClerk& clerk);
  bool setReader(const QVariantHash& values);
  int lastOpenRow(CardLog log) const;

  ReaderArchive& archive_;
  QString lastError_;
};

}  // namespace circulation
