#pragma once

#include <QList>
#include <QString>

#include "platform/db/Database.h"
#include "statistics/frame/LocationChoice.h"

namespace statistics {

// One class with the items of a location it holds: the number of titles and of copies.
struct ClassCount {
  int id = 0;
  QString code;
  QString name;
  QString levelCode;        // books: the class's level code; periodicals: empty
  QString parentLevelCode;  // books: the parent's level code, empty at the top
  qint64 titles = 0;
  qint64 copies = 0;
  // What the composite statement takes to list this class's items: the level code (a book
  // class with its subclasses) or the class name (a periodical class); empty for all items.
  QString classKey;
};

// Every book class, in level-code order, counting the books of its whole subtree. The books
// are counted once per class text and then summed up the tree, never matched class by class.
// Throws db::DbError.
QList<ClassCount> bookClassCounts(const db::Database& database, const LocationChoice& location);

// First the row "所有期刊" counting every periodical of the location, then every periodical
// class in code order counting the periodicals whose class text names it. Throws db::DbError.
QList<ClassCount> periodicalClassCounts(const db::Database& database, const LocationChoice& location);

// The node text of a book class: "[code]name [种类:n] [数量:n]", whole.
QString classNodeText(const ClassCount& count);

}  // namespace statistics
