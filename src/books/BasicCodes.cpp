#include "books/BasicCodes.h"

#include "platform/db/Query.h"

namespace books {

namespace {

QStringList firstColumn(db::Query& query) {
  QStringList names;
  while (query.next()) names.append(query.value(0).toString());
  return names;
}

}  // namespace

QStringList basicCodeNames(const db::Database& database, int group) {
  db::Query query(database, QStringLiteral("SELECT Name FROM DMDZB WHERE DMFL = ? ORDER BY Code"));
  query.add(group).exec();
  return firstColumn(query);
}

QHash<QString, QStringList> bookDescriptionChoices(const db::Database& database) {
  const QList<QPair<QString, int>> groups = {{QStringLiteral("TSKB"), 0},
                                             {QStringLiteral("TSDJ"), 1},
                                             {QStringLiteral("TSYZ"), 2},
                                             {QStringLiteral("TSZD"), 4},
                                             {QStringLiteral("TSFJ"), 5}};
  QHash<QString, QStringList> choices;
  for (const auto& [field, group] : groups) choices.insert(field, basicCodeNames(database, group));
  return choices;
}

QStringList bookCaseNames(const db::Database& database) {
  db::Query query(database, QStringLiteral("SELECT Name FROM BookCase ORDER BY Name"));
  query.exec();
  return firstColumn(query);
}

QVariantHash newBookDescription() {
  return {{QStringLiteral("TSKB"), QStringLiteral("16开")},
          {QStringLiteral("TSBC"), QStringLiteral("第一版")},
          {QStringLiteral("TSYZ"), QStringLiteral("中文")},
          {QStringLiteral("TSZD"), QStringLiteral("平装")},
          {QStringLiteral("TSDJ"), QStringLiteral("黑白")}};
}

}  // namespace books
