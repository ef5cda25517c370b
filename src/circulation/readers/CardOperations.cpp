/*
 * Carries out card operations on the reader the archive shows as current, as pending changes to
 * the reader row and to one card log. The operations that add a log row go through
 * moveWithNewLogRow, which sets State and any extra columns before appending the row. The two
 * recoveries go through recover, which completes the latest row still without a recovery date.
 * Both write the reader through setReader, which restores every value already set when one is
 * refused and keeps lastError_ for the caller.
 */
#include "circulation/readers/CardOperations.h"

#include "circulation/readers/ReaderArchive.h"
#include "common/NumberRoutines.h"

namespace circulation {

namespace {

QVariantHash dated(const QString& dateColumn, const QString& operatorColumn, const CardClerk& clerk) {
  return {{dateColumn, clerk.today}, {operatorColumn, clerk.operatorName}};
}

}  // namespace

bool CardOperations::reportLoss(const CardClerk& clerk) {
  return moveWithNewLogRow(1, {}, CardLog::Loss,
                           dated(QStringLiteral("GSRQ"), QStringLiteral("GSJBR"), clerk));
}

bool CardOperations::recoverLoss(const CardClerk& clerk) {
  return recover(CardLog::Loss, QStringLiteral("HFJBR"), clerk);
}

bool CardOperations::extend(const QDate& endDate, const CardClerk& clerk) {
  if (!endDate.isValid()) return false;
  // Extension puts the new end date both into its log row and onto the reader.
  QVariantHash logValues = dated(QStringLiteral("BLRQ"), QStringLiteral("JSRM"), clerk);
  logValues.insert(QStringLiteral("EndRQ"), endDate);
  return moveWithNewLogRow(0, {{QStringLiteral("EndRQ"), endDate}}, CardLog::Extension, logValues);
}

bool CardOperations::replace(const QString& newCode, const QString& newBarCode, const QString& feeText,
                             const CardClerk& clerk) {
  const QString code = newCode.trimmed();
  const QString barCode = newBarCode.trimmed();
  QVariantHash logValues = dated(QStringLiteral("BLRQ"), QStringLiteral("JSRM"), clerk);
  // The old code and bar code are read before moveWithNewLogRow writes the new ones, so the log
  // keeps both.
  logValues.insert(QStringLiteral("OldCode"), archive_.currentValue(QStringLiteral("Code")));
  logValues.insert(QStringLiteral("OldBarCode"), archive_.currentValue(QStringLiteral("BarCode")));
  logValues.insert(QStringLiteral("NewCode"), code);
  logValues.insert(QStringLiteral("NewBarCode"), barCode);
  // Fee text that is not a number is logged as 0.0.
  logValues.insert(QStringLiteral("BZFY"),
                   common::IsFloatText(feeText) ? common::FloatTextValue(feeText) : 0.0);
  return moveWithNewLogRow(0, {{QStringLiteral("Code"), code}, {QStringLiteral("BarCode"), barCode}},
                           CardLog::Replacement, logValues);
}

bool CardOperations::suspend(const CardClerk& clerk) {
  return moveWithNewLogRow(2, {}, CardLog::Suspension,
                           dated(QStringLiteral("ZTRQ"), QStringLiteral("ZTJBR"), clerk));
}

bool CardOperations::resumeSuspension(const CardClerk& clerk) {
  return recover(CardLog::Suspension, QStringLiteral("HFJBR"), clerk);
}

bool CardOperations::cancel(const CardClerk& clerk) {
  return moveWithNewLogRow(4, {}, CardLog::Cancellation,
                           dated(QStringLiteral("BLRQ"), QStringLiteral("JSRM"), clerk));
}

bool CardOperations::moveWithNewLogRow(int state, const QVariantHash& more, CardLog log,
                                       QVariantHash logValues) {
  lastError_.clear();
  const QVariant readerId = archive_.currentReaderId();
  // An unsaved reader has no ID yet, so nothing is written.
  if (readerId.isNull()) return false;
  QVariantHash readerValues = more;
  readerValues.insert(QStringLiteral("State"), state);
  // The reader's values first: one that does not fit leaves no log row behind.
  if (!setReader(readerValues)) return false;
  logValues.insert(QStringLiteral("ReaderId"), readerId);
  // appendRow gives the new row's index, or a negative value when the row is refused.
  return archive_.log(log).appendRow(logValues) >= 0;
}

bool CardOperations::recover(CardLog log, const QString& operatorColumn, const CardClerk& clerk) {
  lastError_.clear();
  if (archive_.currentReaderId().isNull()) return false;
  // The open row is looked up before anything changes: without one, the reader keeps its State.
  const int row = lastOpenRow(log);
  if (row < 0) return false;
  platform::BatchTable& table = archive_.log(log);
  // State goes back to 0 before the log row is touched, so a refused State leaves the row open.
  if (!setReader({{QStringLiteral("State"), 0}})) return false;
  table.setValue(row, QStringLiteral("HFRQ"), clerk.today);
  table.setValue(row, operatorColumn, clerk.operatorName);
  return true;
}

int CardOperations::lastOpenRow(CardLog log) const {
  // The log shows the current reader's rows, by date and then as written.
  const platform::BatchTable& table = archive_.log(log);
  const int recovered = table.columnOf(QStringLiteral("HFRQ"));
  // Example: rows that are closed, open, closed from top to bottom give index 1, the last row
  // still without HFRQ.
  for (int row = table.rowCount() - 1; row >= 0; --row)
    if (table.value(row, recovered).isNull()) return row;
  return -1;
}

bool CardOperations::setReader(const QVariantHash& values) {
  platform::BatchTable& readers = archive_.readers();
  const int row = archive_.currentRow();
  QVariantHash before;
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    // The value is read before the write and stored only after the write succeeds, so the rollback
    // restores exactly the keys already changed.
    const QVariant previous = readers.value(row, readers.columnOf(it.key()));
    if (!readers.setValue(row, it.key(), it.value())) {
      lastError_ = readers.lastError();
      // All or nothing: the values taken so far return.
      for (auto taken = before.cbegin(); taken != before.cend(); ++taken)
        readers.setValue(row, taken.key(), taken.value());
      return false;
    }
    before.insert(it.key(), previous);
  }
  // The operation was chosen for the state shown: a state changed meanwhile at another
  // workstation fails the save, even where this one leaves the state as it was.
  return readers.holdValue(row, QStringLiteral("State"));
}

}  // namespace circulation
