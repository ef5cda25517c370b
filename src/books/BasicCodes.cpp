/*
 * Supplies the book description's drop-down items and starting values. Each description field is
 * paired with its group of basic codes, and documents::basicCodeChoices turns the pairs into items
 * per field.
 */
#include "books/BasicCodes.h"

#include "documents/DescriptionChoices.h"

namespace books {

QHash<QString, QStringList> bookDescriptionChoices(const db::Database& database) {
  const QList<QPair<QString, int>> groups = {{QStringLiteral("TSKB"), 0},
                                             {QStringLiteral("TSDJ"), 1},
                                             {QStringLiteral("TSYZ"), 2},
                                             {QStringLiteral("TSZD"), 4},
                                             {QStringLiteral("TSFJ"), 5}};
  return documents::basicCodeChoices(database, groups);
}

QVariantHash newBookDescription() {
  // TSFJ gets items but no starting value here, and TSBC gets a starting value but no drop-down
  // items.
  return {{QStringLiteral("TSKB"), QStringLiteral("16开")},
          {QStringLiteral("TSBC"), QStringLiteral("第一版")},
          {QStringLiteral("TSYZ"), QStringLiteral("中文")},
          {QStringLiteral("TSZD"), QStringLiteral("平装")},
          {QStringLiteral("TSDJ"), QStringLiteral("黑白")}};
}

}  // namespace books
