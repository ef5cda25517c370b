/*
 * Turns an operator's formula into query text by plain substitution: bracketed item titles become
 * prefixed field codes, padded with spaces so they cannot fuse with the text around them.
 */
#include "archivetools/query/BuildCondition.h"

#include "common/TextRoutines.h"

namespace archivetools {

QString BuildCondition(const QString& formula, const QList<QueryItem>& items, const QString& prefix) {
  QString condition = formula;
  for (const QueryItem& item : items)
    condition = common::ReplaceAllText(condition, QLatin1Char('[') + item.name + QLatin1Char(']'),
                                       QLatin1Char(' ') + prefix + item.code + QLatin1Char(' '));
  return condition;
}

}  // namespace archivetools
