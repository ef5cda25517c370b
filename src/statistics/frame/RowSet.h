#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>

#include "platform/batch/ColumnStore.h"
#include "platform/batch/FieldKind.h"

namespace db {
class Query;
}

namespace statistics {

// How long a statistics statement may run before it gives up with the engine's error.
inline constexpr std::chrono::seconds kStatementTimeLimit{300};
// The limit in force (kStatementTimeLimit unless a test set a short one; zero restores it),
// set by a db::StatementTimeLimit of every statistics read before its statements are prepared.
std::chrono::milliseconds statementTimeLimit();
void setStatementTimeLimitForTesting(std::chrono::milliseconds limit);

// The rows one statement of a statistics window read, every row of its result, held column by
// column as the batch tables hold theirs: a rankings list of a million books must fit.
class RowSet {
 public:
  struct Field {
    QString name;
    platform::FieldKind kind = platform::FieldKind::Text;
  };

  RowSet() = default;
  // An empty set of `fields`, for rows the program makes itself (append()).
  explicit RowSet(const QList<Field>& fields);

  // Hears the rows read so far (0 before the first); false: stop reading.
  using Progress = std::function<bool(int rowsRead)>;
  // Every row of `query`, which has run. Stopped by `progress`, the set is empty and false is
  // returned. Throws db::DbError when the reading fails midway; the set is then empty.
  static bool read(db::Query& query, RowSet& into, const Progress& progress = {});
  // Runs `query` and reads it as read() does. PostgreSQL is told not to compile the statement
  // to machine code first, which takes longer than a statistic's read.
  static bool run(db::Query& query, RowSet& into, const Progress& progress = {});
  // The first `rows` rows (all, when there are fewer), as a set of their own.
  RowSet firstRows(int rows) const;

  QStringList fields() const;
  int fieldCount() const { return columns_.count(); }
  int rowCount() const { return int(columns_.slotCount()); }
  QVariant value(int row, int column) const { return columns_.value(row, column); }
  // A row of values in field order, each converted to its field's kind.
  void append(const QVariantList& values);
  // A row put together while it is read: `fill` appends one value to each field in turn.
  void appendFilled(const platform::ColumnStore::SlotFill& fill) { columns_.appendSlot(fill); }
  // The rows of `more`, a set of the same fields read later, after these.
  void appendRows(const RowSet& more);
  // Every row goes; the fields stay.
  void clearRows() { columns_.clearValues(); }

  const platform::ColumnStore& columns() const { return columns_; }

 private:
  platform::ColumnStore columns_;
};

}  // namespace statistics
