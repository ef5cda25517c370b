#pragma once

#include <QHash>
#include <QString>

#include "admin/classes/ClassTreeModel.h"
#include "common/LevelCodeTree.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Database.h"

namespace admin {

// The book class tree as its editor works on it: the rows of BookTypeDetail in class-number
// order, every add, edit and delete pending until save(), and the tree over them.
class BookClassRegister {
 public:
  explicit BookClassRegister(const db::Database& database);
  BookClassRegister(const BookClassRegister&) = delete;
  BookClassRegister& operator=(const BookClassRegister&) = delete;

  // Reads the classes unless they are open. Throws db::DbError.
  void open();
  // Reads them again, dropping pending rows, and stands on the first. Throws db::DbError.
  void reload();

  // Id, LvCode, ParentLvCode, Code, Name, and Text: "[" + Code + "]" + Name.
  platform::BatchTable& classes() { return classes_; }
  ClassTreeModel& tree() { return tree_; }

  // A new class "NoName" beside the current one, or under it, pending and current; in an empty
  // list the root "00". Returns its row; -1 when the current class has no parent to share (a
  // sibling of a top class). Throws common::ClassTreeError when the parent's code cannot be
  // extended, and nothing is added.
  int appendSibling();
  int appendChild();

  // Deletes the current class unless it has subclasses or books; returns the refusal for the
  // operator, or an empty text. A class never saved has no books. Throws db::DbError.
  QString deleteCurrent();

  bool hasPendingChanges() const { return platform::HasPendingChanges(&classes_); }
  // Gives every class whose level code does not follow its parent's a new one (its subtree
  // following, and these changes stay pending), then writes every pending row in one
  // transaction in which the books, order lines and accession lines of each class whose
  // level code changed follow it. False with the reason in `error` when a code cannot be
  // given or the write fails: the database is then as it was and the rows stay pending.
  bool save(QString* error = nullptr);

 private:
  int append(const QString& parentLvCode);
  QString text(int row, const QString& field) const;
  common::LevelCodeTree levelCodes() const;
  void renumber();
  void moveFiledRows() const;
  void rememberSavedCodes();

  db::Database database_;
  platform::BatchTable classes_;
  ClassTreeModel tree_;
  QHash<int, QString> savedCodes_;  // class Id → level code in the database
};

}  // namespace admin
