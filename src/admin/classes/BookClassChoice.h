#pragma once

#include <QString>
#include <QVariant>

#include "admin/classes/ClassTreeModel.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Database.h"

namespace admin {

// The book classes the class picker offers: read once, in class-number order, never again.
// What a caller takes from the chosen class is read afresh from the database, so that a class
// renumbered or deleted since the list was read is not filed under a stale code.
class BookClassChoice {
 public:
  explicit BookClassChoice(const db::Database& database);
  BookClassChoice(const BookClassChoice&) = delete;
  BookClassChoice& operator=(const BookClassChoice&) = delete;

  // Reads the list. Throws db::DbError.
  void open();

  // Id, LvCode, ParentLvCode, Code, Name, and Text: "[" + Code + "]" + Name.
  platform::BatchTable& classes() { return classes_; }
  ClassTreeModel& tree() { return tree_; }

  // Takes the current class: true when there is none, or when it is still in the database
  // (its id and level code as they are there then become the chosen ones); false when it has
  // been deleted since the list was read. Throws db::DbError.
  bool takeCurrent();
  // The class taken last; a null id when none was.
  QVariant chosenId() const { return chosenId_; }
  QString chosenLvCode() const { return chosenLvCode_; }

 private:
  db::Database database_;
  platform::BatchTable classes_;
  ClassTreeModel tree_;
  QVariant chosenId_;
  QString chosenLvCode_;
};

}  // namespace admin
