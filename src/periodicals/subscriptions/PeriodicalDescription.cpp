/*
 * Reads the drop-down items of a periodical description from the database and gives the starting
 * values of a new description. The class list comes straight from BookType, ordered by code and
 * formatted in SQL. The other lists come from numbered groups of basic codes through
 * documents::basicCodeChoices.
 */
#include "periodicals/subscriptions/PeriodicalDescription.h"

#include "documents/DescriptionChoices.h"
#include "platform/db/Query.h"

namespace periodicals {

QStringList periodicalClassTexts(const db::Database& database) {
  // A row with Code "01" and Name "月刊" yields the text "[01]月刊".
  db::Query query(database, QStringLiteral("SELECT '[' || Code || ']' || Name FROM BookType ORDER BY Code"));
  query.exec();
  QStringList texts;
  while (query.next()) texts.append(query.value(0).toString());
  return texts;
}

QHash<QString, QStringList> periodicalDescriptionChoices(const db::Database& database) {
  // Each field key maps to its basic-code group number; group 3 is not requested.
  QHash<QString, QStringList> choices = documents::basicCodeChoices(database, {{QStringLiteral("QKKB"), 0},
                                                                               {QStringLiteral("QKDJ"), 1},
                                                                               {QStringLiteral("QKYZ"), 2},
                                                                               {QStringLiteral("QKZD"), 4},
                                                                               {QStringLiteral("QKFJ"), 5},
                                                                               {QStringLiteral("CBZQ"), 6}});
  choices.insert(QStringLiteral("TypeName"), periodicalClassTexts(database));
  return choices;
}

QVariantHash newPeriodicalDescription() {
  return {{QStringLiteral("QKKB"), QStringLiteral("16开")},
          {QStringLiteral("QKYZ"), QStringLiteral("中文")},
          {QStringLiteral("QKZD"), QStringLiteral("平装")},
          {QStringLiteral("QKDJ"), QStringLiteral("黑白")}};
}

}  // namespace periodicals
