#pragma once

#include <QString>

#include "admin/reflists/ReferenceListKind.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Database.h"

namespace admin {

// One reference list as its editor edits it: every row of its table in a batch, where added,
// changed and deleted rows stay pending until save() writes them all in one transaction, or
// nothing.
class ReferenceList {
 public:
  ReferenceList(const db::Database& database, ReferenceListKind kind);
  ReferenceList(const ReferenceList&) = delete;
  ReferenceList& operator=(const ReferenceList&) = delete;

  const ReferenceListKind& kind() const { return kind_; }
  platform::BatchTable& rows() { return rows_; }
  const platform::BatchTable& rows() const { return rows_; }

  // Reads the rows unless they were read already. Throws db::DbError.
  void open();
  bool isOpen() const { return rows_.isOpen(); }

  // A pending new row, current, with the values the list gives a new row; its row, or -1
  // when the list is not open.
  int append();
  // The current row goes from the list, pending; nothing happens on an empty list.
  void removeCurrent();

  bool hasPendingChanges() const { return platform::HasPendingChanges(&rows_); }
  // False, with every row still pending and the table unchanged, when the save fails;
  // `error` then holds the engine's message.
  bool save(QString* error = nullptr);

 private:
  ReferenceListKind kind_;
  platform::BatchTable rows_;
};

}  // namespace admin
