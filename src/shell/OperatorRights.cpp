/*
 * Reads operator rights from the function tables. One query joins an operator's CZRY_Fanction rows
 * to FanctionList to get each row's entry and button names. Another query lists every name
 * FanctionList holds. Both trim the names, and neither catches the errors db::Query throws, so
 * callers handle them.
 */
#include "shell/OperatorRights.h"

#include "platform/db/Query.h"

namespace shell {

QList<OperatorRight> OperatorRights::of(const db::Database& database, int operatorId) {
  // coalesce turns a null code or button name into '' and a null right into 0, so every row gives
  // text and a number.
  db::Query query(database,
                  QStringLiteral("SELECT coalesce(b.Code, '') AS Code, coalesce(b.BarCode, '') AS Barcode, "
                                 "coalesce(a.CZQX, 0) AS czqx FROM CZRY_Fanction a "
                                 "JOIN FanctionList b ON a.FId = b.Id WHERE a.RyId = :id ORDER BY a.Id"));
  query.bind(QStringLiteral(":id"), operatorId).exec();
  QList<OperatorRight> rights;
  while (query.next())
    rights << OperatorRight{query.text(QStringLiteral("Code")).trimmed(),
                            query.text(QStringLiteral("Barcode")).trimmed(),
                            query.integer(QStringLiteral("czqx")) > 0};
  return rights;
}

QStringList OperatorRights::nameableComponents(const db::Database& database) {
  db::Query query(database, QStringLiteral("SELECT Code, BarCode FROM FanctionList ORDER BY Id"));
  query.exec();
  QStringList names;
  while (query.next())
    for (const QString& field : {QStringLiteral("Code"), QStringLiteral("BarCode")}) {
      const QString name = query.text(field).trimmed();
      // Blank names are skipped, so a row without a button adds only its code.
      if (!name.isEmpty()) names << name;
    }
  return names;
}

}  // namespace shell
