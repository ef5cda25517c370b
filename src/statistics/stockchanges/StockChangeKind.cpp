/*
 * Provides the book and periodical StockChangeKind sets. Each is built once as a function-local
 * static and returned by reference, which is what lets IncreaseStatement and DecreaseStatement
 * keep plain references to them. The values follow the field order of the struct.
 */
#include "statistics/stockchanges/StockChangeKind.h"

namespace statistics {

// Both the accession line and the item price books by TSJG. The withdrawals are the posted TSZX
// lines dated inside the period.
const StockChangeKind& bookStockChanges() {
  // A book whose class is gone is still listed, without its class text.
  static const StockChangeKind kind{
      QStringLiteral("TSRK"),
      QStringLiteral("Code, BarCode, Name, ISBN, ZZMC, CBSMC, CBRQ"),
      QStringLiteral("TSJG"),
      QStringLiteral("TSDA"),
      QStringLiteral("a.Code, a.BarCode, a.Name, a.ISBN, '[' || o.Code || ']' || o.Name AS typeName"),
      QStringLiteral("TSJG"),
      QStringLiteral("LEFT JOIN BookTypeDetail o ON o.ID = a.TypeId"),
      QStringLiteral("SELECT TSId AS itemKey, ZXSL AS quantity FROM TSZX "
                     "WHERE STATE = 1 AND ZXRQ >= :start AND ZXRQ <= :end"),
      QStringLiteral("TSJYJL"),
      QStringLiteral("TSID")};
  return kind;
}

// UNION ALL keeps equal rows, so each bound issue is listed once per binding, and
// DecreaseStatement adds them up. The second branch takes its column names from the first.
// Example: a binding of 4 copies over 3 issues withdraws 4 copies from each of the 3 issues.
const StockChangeKind& periodicalStockChanges() {
  // A posted binding takes its copies from every issue it binds: a withdrawal of each.
  static const StockChangeKind kind{
      QStringLiteral("QKRK"),
      QStringLiteral("Code, BarCode, Name, QKND, QKQH, CBRQ"),
      QStringLiteral("QKJG"),
      QStringLiteral("QKDA"),
      QStringLiteral("a.Code, a.BarCode, a.Name, a.QKND, a.QKQH, a.ISSN, a.TypeName AS typeName"),
      QStringLiteral("QKJG"),
      QString(),
      QStringLiteral("SELECT QKId AS itemKey, ZXSL AS quantity FROM QKZX "
                     "WHERE STATE = 1 AND ZXRQ >= :start AND ZXRQ <= :end "
                     "UNION ALL SELECT m.Qkid, h.RKSL FROM GKHD h JOIN GKHDMX m ON m.DJID = h.Id "
                     "WHERE h.STATE = 1 AND h.RKRQ >= :start AND h.RKRQ <= :end"),
      QStringLiteral("QKJYJL"),
      QStringLiteral("QKID")};
  return kind;
}

}  // namespace statistics
