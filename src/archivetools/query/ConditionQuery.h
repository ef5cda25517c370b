#pragma once

#include <QString>
#include <QVariantHash>

#include "platform/db/Database.h"

namespace platform {
class BatchTable;
}

namespace archivetools {

// Opens a list whose statement carries the operator's query condition: the caller's fixed
// text before and after it, the caller's values bound by name. The condition is the only SQL
// a person writes, so it runs as one statement and reads only: PostgreSQL parses the whole
// text as a single statement before it runs inside a read-only transaction; SQLite refuses
// anything after the first statement and runs with writes switched off. Any failure closes
// the list.
class ConditionQuery {
 public:
  explicit ConditionQuery(platform::BatchTable& table);

  // False, with the list closed and lastError() saying why, when the statement is refused or
  // fails.
  bool open(const QString& before, const QString& condition, const QString& after,
            const QVariantHash& parameters = {});
  QString lastError() const { return lastError_; }

 private:
  void openReadOnly(const QString& before, const QString& condition, const QString& after,
                    const QVariantHash& parameters);
  void openOnPostgres(const QString& statement, const QString& checked, const QVariantHash& parameters);
  void openOnSqlite(const QString& statement, const QVariantHash& parameters);

  platform::BatchTable& table_;
  QString lastError_;
};

}  // namespace archivetools
