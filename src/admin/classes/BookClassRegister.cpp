/*
 * Edits BookTypeDetail as one pending batch table with a tree model over it. Adding and deleting
 * build a LevelCodeTree from the current rows, pending ones included, to find free codes and
 * subclasses. save renumbers codes that no longer follow their parent, then writes every row with
 * moveFiledRows in one transaction. Only then does it refresh savedCodes_, the Id-to-LvCode map
 * that tells which classes moved.
 */
#include "admin/classes/BookClassRegister.h"

#include "admin/classes/ClassRows.h"
#include "common/ClassTree.h"
#include "common/ClassTreeError.h"
#include "platform/db/Query.h"

namespace admin {

namespace {

const QString kNewName = QStringLiteral("NoName");
// Code holds the level code from its third character on, at most this many.
constexpr int kCodeLength = common::LevelCodeTree::kLevelCodeWidth - 2;

// Keeps the tree from following every single change of a renumbering.
class FrozenTree {
 public:
  explicit FrozenTree(ClassTreeModel& tree) : tree_(tree) { tree_.freeze(); }
  // Thawing in the destructor undoes the freeze even when renumber throws midway.
  ~FrozenTree() { tree_.thaw(); }
  FrozenTree(const FrozenTree&) = delete;
  FrozenTree& operator=(const FrozenTree&) = delete;

 private:
  ClassTreeModel& tree_;
};

}  // namespace

BookClassRegister::BookClassRegister(const db::Database& database)
    : database_(database), classes_(database), tree_(classes_) {
  classes_.setTable(QStringLiteral("BookTypeDetail"), QStringLiteral("Id"));
  addClassText(classes_);
}

void BookClassRegister::open() {
  if (classes_.isOpen()) return;
  classes_.open(classListStatement());
  rememberSavedCodes();
}

void BookClassRegister::reload() {
  // The table is closed and opened again, so pending rows are dropped and savedCodes_ matches the
  // rows just read.
  classes_.close();
  classes_.open(classListStatement());
  rememberSavedCodes();
  if (classes_.rowCount() > 0) classes_.setCurrentRow(0);
}

void BookClassRegister::rememberSavedCodes() {
  savedCodes_.clear();
  savedCodes_.reserve(classes_.rowCount());
  for (int row = 0; row < classes_.rowCount(); ++row) {
    const QVariant id = classes_.value(row, QStringLiteral("Id"));
    if (!id.isNull()) savedCodes_.insert(id.toInt(), text(row, QStringLiteral("LvCode")));
  }
}

QString BookClassRegister::text(int row, const QString& field) const {
  // Values are trimmed so that padded ones compare, and test empty, as their text.
  return classes_.value(row, field).toString().trimmed();
}

common::LevelCodeTree BookClassRegister::levelCodes() const {
  // Rows are told apart by their place in the table: new rows have no Id yet.
  QList<common::ClassNode> nodes;
  nodes.reserve(classes_.rowCount());
  for (int row = 0; row < classes_.rowCount(); ++row)
    nodes.append({classes_.rowId(row), text(row, QStringLiteral("LvCode")),
                  text(row, QStringLiteral("ParentLvCode")), text(row, QStringLiteral("Code"))});
  return common::LevelCodeTree(std::move(nodes));
}

int BookClassRegister::appendSibling() {
  // An empty list always takes the root, whatever the current row.
  if (classes_.rowCount() == 0) return append(QString());
  const int row = classes_.currentRow();
  if (row < 0) return -1;
  const QString parent = text(row, QStringLiteral("ParentLvCode"));
  // A top class has an empty ParentLvCode, so it gets no sibling and -1 comes back.
  return parent.isEmpty() ? -1 : append(parent);
}

int BookClassRegister::appendChild() {
  if (classes_.rowCount() == 0) return append(QString());
  const int row = classes_.currentRow();
  if (row < 0) return -1;
  return append(text(row, QStringLiteral("LvCode")));
}

int BookClassRegister::append(const QString& parentLvCode) {
  const bool root = classes_.rowCount() == 0;
  // The root is 00, with a null parent and the whole code as Code. Any other class gets the next
  // free child code under the parent, found in the tree of current rows, pending ones included.
  const QString lvCode = root ? QStringLiteral("00") : levelCodes().nextChildLvCode(-1, parentLvCode);
  const int row = classes_.appendRow({{QStringLiteral("LvCode"), lvCode},
                                      {QStringLiteral("ParentLvCode"), root ? QVariant() : parentLvCode},
                                      {QStringLiteral("Code"), root ? lvCode : lvCode.mid(2, kCodeLength)},
                                      {QStringLiteral("Name"), kNewName}});
  if (row < 0) throw common::ClassTreeError(classes_.lastError());
  return row;
}

QString BookClassRegister::deleteCurrent() {
  const int row = classes_.currentRow();
  if (row < 0) return {};
  const QString lvCode = text(row, QStringLiteral("LvCode"));
  // Children are sought among the current rows, so an unsaved subclass blocks deletion too; an
  // empty level code skips the check.
  if (!lvCode.isEmpty() && levelCodes().hasChildNodes(lvCode))
    return QStringLiteral("本分类有下级分类,不可删除！");
  const QVariant id = classes_.value(row, QStringLiteral("Id"));
  // Books in TSDA are counted by TypeId, and only for saved classes.
  if (!id.isNull()) {
    const int books =
        db::Query(database_, QStringLiteral("SELECT Count(id) AS sl FROM TSDA WHERE TypeId = ?"))
            .add(id)
            .scalar()
            .toInt();
    if (books > 0) return QStringLiteral("本分类有图书,不可删除！");
  }
  classes_.deleteRow(row);
  return {};
}

void BookClassRegister::renumber() {
  common::LevelCodeTree codes = levelCodes();
  codes.rebuildLvCodes();
  const QList<common::ClassNode> changed = codes.changedNodes();
  // With nothing to change, the tree is never frozen.
  if (changed.isEmpty()) return;
  FrozenTree frozen(tree_);
  for (const common::ClassNode& node : changed) {
    // node.id holds the row id from levelCodes, which rowOf maps back to the row. A failed
    // setValue throws with the rows set before it still changed.
    const int row = classes_.rowOf(node.id);
    if (!classes_.setValue(row, QStringLiteral("LvCode"), node.lvCode) ||
        !classes_.setValue(row, QStringLiteral("ParentLvCode"), node.parentLvCode) ||
        !classes_.setValue(row, QStringLiteral("Code"), node.code))
      throw common::ClassTreeError(classes_.lastError());
  }
}

void BookClassRegister::moveFiledRows() const {
  QList<common::ClassNode> moved;
  for (int row = 0; row < classes_.rowCount(); ++row) {
    const QVariant id = classes_.value(row, QStringLiteral("Id"));
    if (id.isNull()) continue;  // written just now: nothing is filed under it yet
    const auto saved = savedCodes_.constFind(id.toInt());
    const QString lvCode = text(row, QStringLiteral("LvCode"));
    // Only saved classes whose code differs from the one last read or saved are passed, with just
    // their Id and new LvCode; classes absent from savedCodes_ are skipped.
    if (saved != savedCodes_.cend() && *saved != lvCode) moved.append({id.toInt(), lvCode, {}, {}});
  }
  common::MoveFiledRows(database_, moved);
}

bool BookClassRegister::save(QString* error) {
  try {
    renumber();
  } catch (const common::ClassTreeError& failure) {
    if (error) *error = failure.text();
    return false;
  }
  // moveFiledRows runs inside the same transaction as the row writes.
  if (!platform::BatchTable::saveTogether(
          {&classes_}, [this] { moveFiledRows(); }, error))
    return false;
  // Refreshed only after a successful write, so a failed save leaves the old codes to compare
  // against next time.
  rememberSavedCodes();
  return true;
}

}  // namespace admin
