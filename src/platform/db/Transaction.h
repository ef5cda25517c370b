#pragma once

#include "platform/db/Database.h"

namespace db {

// Begins a transaction and rolls it back unless commit() was called. A guard opened while
// another is active on the same connection joins it: only the outermost one commits.
// SQLite transactions take the write lock at once (BEGIN IMMEDIATE) so that two workstations
// never both read and then fail to upgrade.
class Transaction {
 public:
  explicit Transaction(const Database& database);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Throws DbError when the engine refuses the commit or rolled the transaction back instead,
  // and CommitOutcomeUnknown when the connection broke before the answer came.
  void commit();
  bool isOutermost() const { return outermost_; }

 private:
  // False when the engine rolled the transaction back instead.
  bool commitStatement();
  // Ends the transaction on the server unless the connection is gone (the server then has).
  void rollback();
  Database database_;
  bool outermost_ = false;
  bool finished_ = false;
};

}  // namespace db
