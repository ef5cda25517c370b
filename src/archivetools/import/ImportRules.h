#pragma once

#include <QString>
#include <memory>

#include "archivetools/import/ColumnMap.h"
#include "platform/batch/BatchTable.h"

namespace archivetools {

// The column map of one import kind: the rows of SJDRGZ, edited in a batch and saved together.
class ImportRules {
 public:
  explicit ImportRules(const db::Database& database);

  // Reads the kind's rows (dropping unsaved edits). Throws db::DbError.
  void load(const QString& targetTable);
  platform::BatchTable& table() { return *table_; }
  // The map as it stands, unsaved edits included.
  ColumnMap columnMap() const;
  // Writes the pending rows in one transaction; false with "保存失败！" in `error`, or the server
  // out of reach, or where the commit went unanswered, that in the operator's words and the
  // rows read again.
  bool save(QString* error);

 private:
  std::unique_ptr<platform::BatchTable> table_;
};

}  // namespace archivetools
