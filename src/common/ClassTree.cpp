#include "common/ClassTree.h"

#include "common/LevelCodeTree.h"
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
    MoveFiledRows(database, node.id, node.lvCode);
  }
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

void MoveFiledRows(const db::Database& database, int classId, const QString& lvCode) {
  // The rows filed under the class carry its level code for subtree selection.
  for (const char* table : {"TSDA", "TSDG", "TSRK"})
    db::Query(database,
              QStringLiteral("UPDATE %1 SET TypeCode = ? WHERE TypeId = ?").arg(QLatin1String(table)))
        .add(lvCode)
        .add(classId)
        .exec();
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
