/*
 * Gives, for each card log, its table, the order its rows are read in and the columns read as
 * dates; the archive uses these when it builds and opens the log tables.
 */
#include "circulation/readers/CardLog.h"

namespace circulation {

CardLogTable CardLogTable::of(CardLog log) {
  switch (log) {
    case CardLog::Loss:
      return {QStringLiteral("JYZGS"),
              QStringLiteral("GSRQ, Id"),
              {QStringLiteral("GSRQ"), QStringLiteral("HFRQ")}};
    case CardLog::Extension:
      return {QStringLiteral("JYZYQ"),
              QStringLiteral("BLRQ, Id"),
              {QStringLiteral("EndRQ"), QStringLiteral("BLRQ")}};
    case CardLog::Replacement:
      return {QStringLiteral("JYZBZ"), QStringLiteral("BLRQ, Id"), {QStringLiteral("BLRQ")}};
    case CardLog::Suspension:
      return {QStringLiteral("JYZZT"),
              QStringLiteral("ZTRQ, Id"),
              {QStringLiteral("ZTRQ"), QStringLiteral("HFRQ")}};
    case CardLog::Cancellation:
      break;
  }
  // Cancellation leaves the switch to reach this return, which also answers any value outside the
  // enum, so the function always returns a table.
  return {QStringLiteral("JYZZX"), QStringLiteral("BLRQ, Id"), {QStringLiteral("BLRQ")}};
}

}  // namespace circulation
