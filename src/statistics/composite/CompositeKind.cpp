#include "statistics/composite/CompositeKind.h"

#include "statistics/frame/LocationChoice.h"

namespace statistics {

ClassCondition CompositeKind::classCondition(const QString& classKey) const {
  if (classKey.isEmpty()) return {};
  // A range, not LIKE: the index on the level code serves it on both engines.
  if (classesAreLevelCodes)
    return {QStringLiteral("a.TypeCode >= :low AND a.TypeCode < :high"),
            {{QStringLiteral(":low"), classKey}, {QStringLiteral(":high"), classKey + QLatin1Char('~')}}};
  // The class text is "[code]name": a class whose name only contains this one is another class.
  return {QStringLiteral("a.TypeName LIKE :typeName ESCAPE '\\'"),
          {{QStringLiteral(":typeName"), QStringLiteral("%]") + escapedForLike(classKey)}}};
}

const CompositeKind& bookComposite() {
  static const CompositeKind kind{
      QStringLiteral("TSDA"),
      QStringLiteral(
          "a.Id, a.Code, a.BarCode, a.Name, a.ISBN, '' AS QKND, '' AS QKQH, a.TypeCode, a.KCZL, a.JYSL"),
      QStringLiteral("a.TypeCode"),
      QStringLiteral("SELECT LvCode, '[' || Code || ']' || Name FROM BookTypeDetail"),
      QStringLiteral("SELECT BarCode AS itemKey, RKRQ AS day, RKSL AS quantity FROM TSRK "
                     "WHERE STATE = 1 AND RKRQ >= :firstDay"),
      QStringLiteral("SELECT TSId AS itemKey, ZXRQ AS day, ZXSL AS quantity FROM TSZX "
                     "WHERE STATE = 1 AND ZXRQ >= :firstDay"),
      QStringLiteral("TSJYJL"),
      QStringLiteral("TSID"),
      true};
  return kind;
}

const CompositeKind& periodicalComposite() {
  // A posted binding adds its copies to the bound volume (its own barcode) and takes them from
  // every issue it binds.
  static const CompositeKind kind{
      QStringLiteral("QKDA"),
      QStringLiteral("a.Id, a.Code, a.BarCode, a.Name, a.ISSN, a.QKND, a.QKQH, a.TypeName, a.KCZL, a.JYSL"),
      QStringLiteral("a.TypeName"),
      QString(),
      QStringLiteral("SELECT BarCode AS itemKey, RKRQ AS day, RKSL AS quantity FROM QKRK "
                     "WHERE STATE = 1 AND RKRQ >= :firstDay "
                     "UNION ALL SELECT BarCode, RKRQ, RKSL FROM GKHD WHERE STATE = 1 AND RKRQ >= :firstDay"),
      QStringLiteral("SELECT QKId AS itemKey, ZXRQ AS day, ZXSL AS quantity FROM QKZX "
                     "WHERE STATE = 1 AND ZXRQ >= :firstDay "
                     "UNION ALL SELECT m.Qkid, h.RKRQ, h.RKSL FROM GKHD h JOIN GKHDMX m ON m.DJID = h.Id "
                     "WHERE h.STATE = 1 AND h.RKRQ >= :firstDay"),
      QStringLiteral("QKJYJL"),
      QStringLiteral("QKID"),
      false};
  return kind;
}

}  // namespace statistics
