#pragma once

#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <functional>

#include "platform/db/BackgroundWork.h"
#include "platform/db/Database.h"

namespace platform {
class BatchTable;
}

namespace archivetools {

// How a window waits for the rows a condition finds, read on a connection of their own (the
// dialog whose 停止 stops them); it starts the read and returns once the read has ended.
using ConditionWait = std::function<void(db::BackgroundWork& read)>;

// Opens a list whose statement carries the operator's query condition: the caller's fixed
// text before and after it, the caller's values bound by name. The condition is the only text
// a person writes into a statement, so it is read by ConditionGrammar over the fields of the
// caller's statement and written anew, and runs only reading: in a read-only transaction
// bounded in time on PostgreSQL, with writes switched off on SQLite. It finds the keys of the
// rows it meets (in the background when the window waits, so the operator can stop it); the
// list then reads those rows by key. Any failure, and a stop, closes the list.
class ConditionQuery {
 public:
  // `prefix`: "a." where the caller's statement names its table a, else empty.
  ConditionQuery(platform::BatchTable& table, QString prefix);

  // False, with the list closed and lastError() saying why, when the condition is refused, its
  // statement fails or the operator stopped it (stopped()). Without `wait` the condition runs
  // on the list's own connection.
  bool open(const QString& before, const QString& condition, const QString& after,
            const QVariantHash& parameters = {}, const ConditionWait& wait = {});
  QString lastError() const { return lastError_; }
  bool stopped() const { return stopped_; }

 private:
  QStringList listedFields() const;
  QStringList statementFields(const QString& before, const QString& after,
                              const QVariantHash& parameters) const;
  // The keys of the rows the statement gives, or false when stopped.
  bool readKeys(const QString& statement, const QVariantHash& parameters, const ConditionWait& wait);
  void openByKeys(const QString& before, const QString& after, QVariantHash parameters);

  platform::BatchTable& table_;
  QString prefix_;
  QStringList keys_;
  QString lastError_;
  bool stopped_ = false;
};

}  // namespace archivetools
