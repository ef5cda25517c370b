#pragma once

#include <QList>
#include <QString>

#include "common/LevelCodeTree.h"
#include "platform/db/Database.h"

// The level codes of the book class tree (BookTypeDetail), read and written in the database.
// The rules themselves are those of LevelCodeTree. Changes are written in one transaction
// (joining the caller's when one is open): a class's new level code reaches the books, orders
// and accession rows filed under it (their TypeCode, found by TypeId) in the same transaction.
// A ClassTreeError or db::DbError leaves the database as it was.
namespace common {

// Gives the books, order lines and accession lines filed under each class (by TypeId, its
// `id`) the class's `lvCode` as their TypeCode, a few statements per table however many classes
// moved. Throws db::DbError.
void MoveFiledRows(const db::Database& database, const QList<ClassNode>& classes);

// Whether some class has `lvCode` as its parent code.
bool HasChildNodes(const db::Database& database, const QString& lvCode);

// The level code for a new child of `parentLvCode` (see LevelCodeTree::nextChildLvCode).
QString NextChildLvCode(const db::Database& database, int idToIgnore, const QString& parentLvCode);

// Moves the children of `oldCode` under `newCode` with fresh codes, their subtrees following.
// Returns the number of classes changed.
int RecodeChildren(const db::Database& database, const QString& oldCode, const QString& newCode);

// Gives every class whose code does not follow its parent's the next free code under that
// parent, its subtree following. Returns the number of classes changed.
int RebuildLvCodes(const db::Database& database);

}  // namespace common
