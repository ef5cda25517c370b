/*
 * Counts the titles and copies each book or periodical class holds at a location. The item table
 * is grouped once by its class text into a lower-cased, sorted list. Each book class then sums the
 * entries whose text starts with its level code, found by binary search. Each periodical class
 * sums the entries whose text ends with "]" plus its name. A class with no matching entries keeps
 * zero counts.
 */
#include "statistics/composite/ClassCounts.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/db/Query.h"
#include "platform/db/StatementTimeLimit.h"
#include "statistics/frame/RowSet.h"

namespace statistics {

namespace {

// The items of a location grouped by their class text (a level code or "[code]name").
struct ClassTextCount {
  QString classText;  // folded to lower case: both engines compare codes without case
  qint64 titles = 0;
  qint64 copies = 0;
};

std::vector<ClassTextCount> countsByClassText(const db::Database& database, const QString& itemTable,
                                              const QString& classColumn, const LocationChoice& location) {
  // The limit applies to the grouping query below and ends when this function returns.
  const db::StatementTimeLimit limit(database, statementTimeLimit());
  const QString condition = location.condition(QStringLiteral("CFWZ"));
  db::Query query(database,
                  QStringLiteral("SELECT %2, COUNT(*), SUM(COALESCE(KCZL, 0)) FROM %1%3 GROUP BY %2")
                      .arg(itemTable, classColumn,
                           condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition));
  // Only a choice other than Every binds :location, matching the condition that uses it.
  if (location.kind != LocationChoice::Kind::Every)
    query.bind(QStringLiteral(":location"), location.parameter());
  query.exec();
  std::vector<ClassTextCount> counts;
  while (query.next())
    counts.push_back(
        {query.value(0).toString().toLower(), query.value(1).toLongLong(), query.value(2).toLongLong()});
  // Sorted on the lower-cased text, so lower_bound and the prefix run in bookClassCounts find
  // every matching entry next to one another.
  std::sort(counts.begin(), counts.end(),
            [](const ClassTextCount& a, const ClassTextCount& b) { return a.classText < b.classText; });
  return counts;
}

void addCounts(ClassCount& into, const ClassTextCount& counts) {
  into.titles += counts.titles;
  into.copies += counts.copies;
}

}  // namespace

QList<ClassCount> bookClassCounts(const db::Database& database, const LocationChoice& location) {
  const std::vector<ClassTextCount> counts =
      countsByClassText(database, QStringLiteral("TSDA"), QStringLiteral("TypeCode"), location);
  db::Query classes(
      database,
      QStringLiteral("SELECT Id, Code, Name, LvCode, ParentLvCode FROM BookTypeDetail ORDER BY LvCode"));
  classes.exec();
  QList<ClassCount> result;
  while (classes.next()) {
    ClassCount count{classes.value(0).toInt(), classes.value(1).toString(), classes.value(2).toString(),
                     classes.value(3).toString(), classes.value(4).toString()};
    // A book class is listed in the composite statement by its level code, the key its class
    // condition ranges over.
    count.classKey = count.levelCode;
    // The class text of a book in the subtree starts with the class's level code; sorted, they
    // are neighbours.
    const QString prefix = count.levelCode.toLower();
    // Example: with prefix "01" and texts "01", "0101", "0102", "02", lower_bound lands on "01".
    // The loop then sums the first three and stops at "02".
    auto text = std::lower_bound(counts.begin(), counts.end(), prefix,
                                 [](const ClassTextCount& c, const QString& p) { return c.classText < p; });
    // An empty level code adds nothing; as a prefix it would match every text.
    for (; !prefix.isEmpty() && text != counts.end() && text->classText.startsWith(prefix); ++text)
      addCounts(count, *text);
    result.append(count);
  }
  return result;
}

QList<ClassCount> periodicalClassCounts(const db::Database& database, const LocationChoice& location) {
  const std::vector<ClassTextCount> counts =
      countsByClassText(database, QStringLiteral("QKDA"), QStringLiteral("TypeName"), location);
  QList<ClassCount> result;
  // The total row keeps an empty classKey, which makes the composite statement list every
  // periodical.
  ClassCount every;
  every.name = QStringLiteral("所有期刊");
  // Sums every text, including those no class name matches, so the total can exceed the sum of the
  // class rows.
  for (const ClassTextCount& text : counts) addCounts(every, text);
  result.append(every);
  db::Query classes(database, QStringLiteral("SELECT Code, Name FROM BookType ORDER BY Code"));
  classes.exec();
  while (classes.next()) {
    ClassCount count;
    count.code = classes.value(0).toString();
    count.name = classes.value(1).toString();
    count.classKey = count.name;
    // Example: the name "Art" gives "]art", which matches "[12]art" but not "[12]smart".
    const QString ending = QLatin1Char(']') + count.name.toLower();
    for (const ClassTextCount& text : counts)
      if (!count.name.isEmpty() && text.classText.endsWith(ending)) addCounts(count, text);
    result.append(count);
  }
  return result;
}

// The two-argument arg fills %1 and %2 in one pass, so a "%" inside the code or name is not
// substituted again.
QString classNodeText(const ClassCount& count) {
  return QStringLiteral("[%1]%2 [种类:%3] [数量:%4]")
      .arg(count.code, count.name)
      .arg(count.titles)
      .arg(count.copies);
}

}  // namespace statistics
