/*
 * Builds a two-level class tree in BookTypeDetail once, spreads the TSDA books over its 100 leaves
 * in turn by ID, and copies each book's leaf LvCode into TypeCode.
 */
#include "BookClasses.h"

#include <QVariant>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace bench {

namespace {

constexpr int kTopClasses = 10;
constexpr int kLeavesEach = 10;

// Zero-padded to two digits: 7 gives "07", 10 gives "10".
QString two(int number) {
  return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Code is "C" plus LvCode after its first two characters: "000101" gives "C0101", and the root
// "00" gives "C".
void addClass(const db::Database& database, const QString& lvCode, const QVariant& parent) {
  db::Query(database, QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) "
                                     "VALUES (?, ?, ?, ?)"))
      .add(lvCode)
      .add(parent)
      .add(QStringLiteral("C") + lvCode.mid(2))
      .add(QStringLiteral("分类") + lvCode)
      .exec();
}

}  // namespace

bool fileBooksInClasses(const db::Database& database) {
  // Any existing class means the books were filed already; nothing is written and false is
  // returned.
  if (db::Query(database, QStringLiteral("SELECT count(*) FROM BookTypeDetail")).scalar().toLongLong() > 0)
    return false;
  db::Transaction transaction(database);
  // The root's parent is a null string value, so its ParentLvCode is NULL.
  addClass(database, QStringLiteral("00"), QVariant(QMetaType(QMetaType::QString)));
  for (int top = 1; top <= kTopClasses; ++top)
    addClass(database, QStringLiteral("00") + two(top), QStringLiteral("00"));
  // The leaves are added last, one after another, so that their Ids follow each other.
  for (int top = 1; top <= kTopClasses; ++top)
    for (int leaf = 1; leaf <= kLeavesEach; ++leaf)
      addClass(database, QStringLiteral("00") + two(top) + two(leaf), QStringLiteral("00") + two(top));
  // With leaf Ids running from F in order, book ID 1 gets F, ID 100 gets F+99 and ID 101 gets F
  // again.
  const qint64 firstLeaf =
      db::Query(database, QStringLiteral("SELECT Id FROM BookTypeDetail WHERE LvCode = '000101'"))
          .scalar()
          .toLongLong();
  db::Query(database, QStringLiteral("UPDATE TSDA SET TypeId = ? + (ID - 1) % ?"))
      .add(firstLeaf)
      .add(kTopClasses * kLeavesEach)
      .exec();
  database.execute(QStringLiteral(
      "UPDATE TSDA SET TypeCode = (SELECT b.LvCode FROM BookTypeDetail b WHERE b.Id = TSDA.TypeId)"));
  transaction.commit();
  // VACUUM cannot run inside a transaction block on PostgreSQL, so it comes after the commit.
  if (database.isPostgres()) database.execute(QStringLiteral("VACUUM ANALYZE TSDA"));
  return true;
}

}  // namespace bench
