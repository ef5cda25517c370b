#include "common/ClassTree.h"

#include <QStringList>
#include <algorithm>
#include <bit>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace common {

namespace {

LevelCodeTree loadTree(const db::Database& database) {
  // The editor's order (class number), the same on both engines whatever is null.
  db::Query query(database, QStringLiteral("SELECT Id, LvCode, ParentLvCode, Code FROM BookTypeDetail "
                                           "ORDER BY coalesce(Code, ''), Id"));
  query.exec();
  QList<ClassNode> nodes;
  while (query.next())
    nodes.append({query.integer(QStringLiteral("Id")), query.text(QStringLiteral("LvCode")),
                  query.text(QStringLiteral("ParentLvCode")), query.text(QStringLiteral("Code"))});
  return LevelCodeTree(std::move(nodes));
}

constexpr qsizetype kMostClassesPerStatement = 256;

// Gives the rows of `table` filed under `classes` classes their new level codes; the values
// are (class Id, level code) pairs.
QString moveStatement(QLatin1String table, int classes) {
  const QStringList pairs(classes, QStringLiteral("(CAST(? AS INTEGER), CAST(? AS TEXT))"));
  return QStringLiteral(
             "UPDATE %1 AS a SET TypeCode = v.column2 FROM (VALUES %2) AS v WHERE a.TypeId = v.column1")
      .arg(table, pairs.join(QLatin1Char(',')));
}

// Another workstation must not change the tree between our reading and writing it.
void lockTree(const db::Database& database) {
  if (database.isPostgres()) database.execute(QStringLiteral("LOCK TABLE BookTypeDetail IN EXCLUSIVE MODE"));
}

void writeChanges(const db::Database& database, const QList<ClassNode>& changed) {
  for (const ClassNode& node : changed) {
    db::Query(database,
              QStringLiteral("UPDATE BookTypeDetail SET LvCode = ?, ParentLvCode = ?, Code = ? WHERE Id = ?"))
        .add(node.lvCode)
        .add(node.parentLvCode.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                         : QVariant(node.parentLvCode))
        .add(node.code)
        .add(node.id)
        .execExpecting(1);
  }
  MoveFiledRows(database, changed);
}

template <typename Change>
int changeTree(const db::Database& database, Change change) {
  db::Transaction transaction(database);
  lockTree(database);
  LevelCodeTree tree = loadTree(database);
  change(tree);
  const QList<ClassNode> changed = tree.changedNodes();
  writeChanges(database, changed);
  transaction.commit();
  return static_cast<int>(changed.size());
}

}  // namespace

void MoveFiledRows(const db::Database& database, const QList<ClassNode>& classes) {
  // The rows filed under a class carry its level code for subtree selection. Classes go in
  // groups of 1, 2, 4 ... up to kMostClassesPerStatement, so that few statement texts serve
  // every renumbering and each table is walked once per group, not once per class.
  for (qsizetype first = 0; first < classes.size();) {
    const qsizetype count = std::bit_floor(
        static_cast<size_t>(std::min<qsizetype>(classes.size() - first, kMostClassesPerStatement)));
    for (const char* table : {"TSDA", "TSDG", "TSRK"}) {
      db::Query query(database, moveStatement(QLatin1String(table), static_cast<int>(count)));
      for (qsizetype index = first; index < first + count; ++index)
        query.add(classes.at(index).id).add(classes.at(index).lvCode);
      query.exec();
    }
    first += count;
  }
}

bool HasChildNodes(const db::Database& database, const QString& lvCode) {
  return db::Query(database, QStringLiteral("SELECT 1 FROM BookTypeDetail WHERE ParentLvCode = ? LIMIT 1"))
      .add(lvCode.trimmed())
      .scalar()
      .isValid();
}

QString NextChildLvCode(const db::Database& database, int idToIgnore, const QString& parentLvCode) {
  return loadTree(database).nextChildLvCode(idToIgnore, parentLvCode);
}

int RecodeChildren(const db::Database& database, const QString& oldCode, const QString& newCode) {
  if (oldCode.trimmed() == newCode.trimmed()) return 0;
  return changeTree(database, [&](LevelCodeTree& tree) { tree.recodeChildren(oldCode, newCode); });
}

int RebuildLvCodes(const db::Database& database) {
  return changeTree(database, [&](LevelCodeTree& tree) { tree.rebuildLvCodes(); });
}

}  // namespace common
