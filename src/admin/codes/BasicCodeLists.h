#pragma once

#include <QString>

#include "platform/batch/BatchTable.h"
#include "platform/db/Database.h"

namespace admin {

// The basic code lists as their editor edits them: the categories (DMMC, read-only) and every
// value of every category (DMDZB) in one batch, of which the current category's show. Values
// added, changed or deleted stay pending, in whatever category, until save() writes them all
// in one transaction, or nothing.
class BasicCodeLists {
 public:
  explicit BasicCodeLists(const db::Database& database);
  BasicCodeLists(const BasicCodeLists&) = delete;
  BasicCodeLists& operator=(const BasicCodeLists&) = delete;

  // Reads the categories and the values, each unless read already, and shows the current
  // category's values. Throws db::DbError.
  void open();
  // The values as stored, nothing pending, the current category's showing. Throws db::DbError.
  void reload();

  // DMMC by id: Id, Name.
  platform::BatchTable& categories() { return categories_; }
  // DMDZB by position: Id, DMFL, CODE, Name; only the current category's show.
  platform::BatchTable& values() { return values_; }
  const platform::BatchTable& values() const { return values_; }

  // The current category's Id; -1 when there is no category.
  int currentCategoryId() const { return currentCategoryId_; }

  // A pending value of the current category, current, at the position after the highest one
  // shown (1 in an empty category; the number shown plus one when no value has a position);
  // its row, or -1 when there is no category or the position cannot be held.
  int append();
  // The current value goes, pending; nothing happens when the category shows none.
  void removeCurrent();

  bool hasPendingChanges() const { return platform::HasPendingChanges(&values_); }
  // False, with every value still pending and the table unchanged, when the save fails;
  // `error` then holds the engine's message.
  bool save(QString* error = nullptr);

 private:
  // Follows the current category: its values show, the first current.
  void showCurrentCategory();
  int nextPosition() const;

  platform::BatchTable categories_;
  platform::BatchTable values_;
  int currentCategoryId_ = -1;
};

}  // namespace admin
