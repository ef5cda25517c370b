/*
 * Supplies the class list query and the calculated display text shown by the class trees.
 */
#include "admin/classes/ClassRows.h"

namespace admin {

QString classListStatement() {
  return QStringLiteral("SELECT * FROM BookTypeDetail ORDER BY Code");
}

void addClassText(platform::BatchTable& classes) {
  classes.addCalculatedColumn(QStringLiteral("Text"), QString(),
                              [](const platform::RowValues& row) -> QVariant {
                                // For Code 12 and Name Fiction the text is [12]Fiction, with no
                                // space between.
                                return QLatin1Char('[') + row.value(QStringLiteral("Code")).toString() +
                                       QLatin1Char(']') + row.value(QStringLiteral("Name")).toString();
                              });
}

}  // namespace admin
