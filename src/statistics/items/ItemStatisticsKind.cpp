/*
 * Provides the two fixed ItemStatisticsKind sets, one for books and one for periodicals. Each is
 * built once, on its first call, as a function-local static and returned by reference, so a caller
 * may keep the reference for the rest of the program.
 */
#include "statistics/items/ItemStatisticsKind.h"

namespace statistics {

const ItemStatisticsKind& bookStatistics() {
  // Books name their class through BookTypeDetail, as the bracketed code followed by the name.
  // Concatenating with a null gives null on both engines, so a book without a class still gets its
  // row through the left join, with a null typeName.
  static const ItemStatisticsKind kind{
      QStringLiteral("TSDA"),
      QStringLiteral("TSJYJL"),
      QStringLiteral("TSID"),
      QStringLiteral("ISBN"),
      QStringLiteral("'[' || o.Code || ']' || o.Name AS typeName"),
      QStringLiteral("LEFT JOIN BookTypeDetail o ON o.ID = a.TypeId"),
      QStringLiteral("a.TypeCode"),
      QStringLiteral("b.Code AS TSCode, b.BarCode AS TsBarCode, b.Name AS TsName, b.CBSMC")};
  return kind;
}

const ItemStatisticsKind& periodicalStatistics() {
  // Periodicals carry their class name on the item itself, so classJoin is empty and nothing is
  // joined; their overdue list also shows year and issue.
  static const ItemStatisticsKind kind{
      QStringLiteral("QKDA"),
      QStringLiteral("QKJYJL"),
      QStringLiteral("QKID"),
      QStringLiteral("ISSN"),
      QStringLiteral("a.TypeName AS typeName, a.QKND, a.QKQH"),
      QString(),
      QStringLiteral("a.TypeName"),
      QStringLiteral("b.Code AS QKCode, b.BarCode AS QKBarCode, b.Name AS QKName, b.CBSMC, b.QKND, b.QKQH, "
                     "b.QKZQH")};
  return kind;
}

}  // namespace statistics
