/*
 * Offers a read-only class list with its Text column and tree. On takeCurrent, it reads the
 * current row's Id and LvCode back from BookTypeDetail.
 */
#include "admin/classes/BookClassChoice.h"

#include "admin/classes/ClassRows.h"
#include "platform/db/Query.h"

namespace admin {

BookClassChoice::BookClassChoice(const db::Database& database)
    : database_(database), classes_(database), tree_(classes_) {
  classes_.setReadOnly(true);
  addClassText(classes_);
}

void BookClassChoice::open() {
  classes_.open(classListStatement());
}

bool BookClassChoice::takeCurrent() {
  // Cleared first, so no current row or a deleted class leaves nothing chosen.
  chosenId_ = QVariant();
  chosenLvCode_.clear();
  const int row = classes_.currentRow();
  if (row < 0) return true;
  db::Query present(database_, QStringLiteral("SELECT Id, LvCode FROM BookTypeDetail WHERE Id = ?"));
  present.add(classes_.value(row, QStringLiteral("Id"))).exec();
  if (!present.next()) return false;
  chosenId_ = present.value(QStringLiteral("Id"));
  chosenLvCode_ = present.text(QStringLiteral("LvCode"));
  return true;
}

}  // namespace admin
