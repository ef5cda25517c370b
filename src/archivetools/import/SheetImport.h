#pragma once

#include <QList>
#include <QString>

#include "archivetools/import/ColumnMap.h"
#include "archivetools/import/ImportKind.h"
#include "platform/db/Database.h"
#include "platform/sheet/Workbook.h"

namespace db {
class DbError;
}

namespace archivetools {

class ImportProgress;

// Copies the data rows of a checked sheet into the kind's staging table and merges them into
// the target: existing keys are overwritten, new keys added. All of it is one transaction
// that holds the staging table for itself, so a failure anywhere leaves the target and the
// staging table as they were, and two workstations importing the same kind do not mix rows.
// Rows are staged through the engine's own client library, no value spliced into a statement;
// the merges are one statement text per kind, apart from the engines' own forms of comparing
// stored values exactly.
class SheetImport {
 public:
  SheetImport(const db::Database& database, const ImportKind& kind, const ColumnMap& map);

  // Data rows are sheet rows 1 to dataRowCount - 1. False, with "第n行导入失败！" shown,
  // when a row or the merge fails, and below it the column and what is wrong with it (or the
  // engine's words); "数据库连接中断，导入没有完成！" when the connection broke before the
  // commit (nothing was imported). Throws db::DbError when the staging table cannot even be
  // taken and emptied (nothing was done), and db::CommitOutcomeUnknown when the connection
  // broke while the import was committed.
  bool run(const platform::WorkbookSheet& sheet, int dataRowCount, ImportProgress* progress);

  // Rows sent together on PostgreSQL, and the groups a refused row is looked for in.
  static constexpr int kRowsPerSend = 500;

 private:
  enum class Failure { None, Row, Merge, Connection };
  void takeStagingTable() const;
  // Stages and merges inside the open transaction; on a failing row sets failedRow_.
  Failure stageAndMerge(const platform::WorkbookSheet& sheet, int dataRowCount, ImportProgress* progress);
  // Marks the rows the database refused together; the one refused is found after the rollback.
  // A broken connection refuses no row.
  Failure refused(const db::DbError& error, int firstRow, int endRow);
  // `failure`, with the engine's words kept, unless the connection broke.
  Failure failedWith(const db::DbError& error, Failure failure);
  void merge() const;
  // The first row among those the database refused together that it refuses alone; -1 when
  // the connection broke meanwhile.
  int refusedRowAmong(const platform::WorkbookSheet& sheet, int firstRow, int endRow);
  // The first row of the first group of `rowsPerGroup` rows the database refuses; `endRow`
  // when it takes them all; -1 when the connection broke.
  int firstRefusedGroup(const platform::WorkbookSheet& sheet, int firstRow, int endRow, int rowsPerGroup);

  db::Database database_;
  const ImportKind& kind_;
  QList<int> sheetColumns_;
  int keySheetColumn_ = 0;
  int failedRow_ = 0;
  QString failedWhy_;
  int refusedFrom_ = 0;
  int refusedEnd_ = 0;
};

}  // namespace archivetools
