#include "archivetools/import/SheetImport.h"

#include <QSet>

#include "archivetools/import/ImportProgress.h"
#include "archivetools/import/SheetCheck.h"
#include "archivetools/import/StagingRow.h"
#include "platform/db/BulkInsert.h"
#include "platform/db/CommitOutcomeUnknown.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace archivetools {

namespace {

// The row as the operator sees it beside the sheet; below it, what was wrong where known.
QString rowFailure(int sheetRow, const QString& why) {
  const QString failure = QStringLiteral("第%1行导入失败！").arg(sheetRow + 1);
  return why.isEmpty() ? failure : failure + QLatin1Char('\n') + why;
}

const QString connectionLost = QStringLiteral("数据库连接中断，导入没有完成！");

}  // namespace

SheetImport::SheetImport(const db::Database& database, const ImportKind& kind, const ColumnMap& map)
    : database_(database), kind_(kind), keySheetColumn_(map.sheetColumn(kind.keyStagingColumn())) {
  for (const StagingColumn& column : kind.columns) sheetColumns_.append(map.sheetColumn(column));
}

void SheetImport::takeStagingTable() const {
  // Another workstation importing the same kind waits until this import has committed.
  if (database_.isPostgres()) {
    database_.execute(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(kind_.stagingTable));
    // The merges' estimates over a staging table just filled have the server compile them to
    // machine code, which takes longer than running them; for this transaction only.
    database_.execute(QStringLiteral("SET LOCAL jit = off"));
  }
  db::Query(database_, kind_.emptyStagingStatement()).exec();
}

bool SheetImport::run(const platform::WorkbookSheet& sheet, int dataRowCount, ImportProgress* progress) {
  Failure failure = Failure::None;
  {
    db::Transaction transaction(database_);
    takeStagingTable();
    progress->started(QStringLiteral("数据导入"));
    failure = stageAndMerge(sheet, dataRowCount, progress);
    if (failure == Failure::None) {
      try {
        transaction.commit();
      } catch (const db::CommitOutcomeUnknown&) {
        // Whether the rows are in is not known: no row message would be true.
        progress->finished();
        throw;
      } catch (const db::DbError& error) {
        failure = failedWith(error, Failure::Merge);
      }
    }
  }
  if (failure == Failure::Row && refusedEnd_ > refusedFrom_) {
    failedRow_ = refusedRowAmong(sheet, refusedFrom_, refusedEnd_);
    if (failedRow_ < 0) failure = Failure::Connection;
  }
  progress->finished();
  switch (failure) {
    case Failure::None:
      return true;
    case Failure::Connection:
      // Rolled back with the session: no row is to blame.
      progress->showMessage(connectionLost);
      break;
    case Failure::Row:
      progress->showMessage(rowFailure(failedRow_, failedWhy_));
      break;
    case Failure::Merge:
      progress->showMessage(rowFailure(dataRowCount, failedWhy_));
      break;
  }
  return false;
}

SheetImport::Failure SheetImport::failedWith(const db::DbError& error, Failure failure) {
  if (database_.connectionLost()) return Failure::Connection;
  failedWhy_ = error.text().simplified();  // one line below the row's
  return failure;
}

SheetImport::Failure SheetImport::stageAndMerge(const platform::WorkbookSheet& sheet, int dataRowCount,
                                                ImportProgress* progress) {
  int shownPercent = 0;
  QSet<QString> keys;
  const StagingRow staging(kind_, sheetColumns_, database_.dialect());
  db::BulkInsert staged(database_, kind_.stagingTable, kind_.stagingColumnNames(), kRowsPerSend);
  for (int row = 1; row < dataRowCount; ++row) {
    QVariantList values;
    values.reserve(kind_.columns.size());
    // A key staged twice would be inserted twice: the check refuses it, and so does the
    // import when the map changed after the check.
    const QString key = keyOf(sheet.cell(keySheetColumn_ - 1, row));
    if (!staging.append(sheet, row, &values, &failedWhy_)) {
      failedRow_ = row;
      return Failure::Row;
    }
    if (keys.contains(key)) {
      failedRow_ = row;
      failedWhy_ = QStringLiteral("第%1列：编号重复").arg(keySheetColumn_);
      return Failure::Row;
    }
    keys.insert(key);
    try {
      staged.add(values);
    } catch (const db::DbError& error) {
      // On PostgreSQL the row refused may be any sent before.
      return refused(error, 1, row + 1);
    }
    const int percent = int(qint64(row + 1) * 100 / dataRowCount);
    if (percent != shownPercent) progress->moved(shownPercent = percent);
  }
  try {
    staged.flush();
  } catch (const db::DbError& error) {
    return refused(error, 1, dataRowCount);
  }
  try {
    merge();
  } catch (const db::DbError& error) {
    return failedWith(error, Failure::Merge);
  }
  return Failure::None;
}

SheetImport::Failure SheetImport::refused(const db::DbError& error, int firstRow, int endRow) {
  const Failure failure = failedWith(error, Failure::Row);
  if (failure != Failure::Row) return failure;
  refusedFrom_ = firstRow;
  refusedEnd_ = endRow;
  failedRow_ = firstRow;
  return Failure::Row;
}

void SheetImport::merge() const {
  db::Query(database_, kind_.updateStatement(database_.dialect())).exec();
  db::Query(database_, kind_.insertStatement()).exec();
  db::Query(database_, kind_.emptyStagingStatement()).exec();
}

int SheetImport::refusedRowAmong(const platform::WorkbookSheet& sheet, int firstRow, int endRow) {
  const int group = firstRefusedGroup(sheet, firstRow, endRow, kRowsPerSend);
  if (group < 0) return -1;
  if (group == endRow) return firstRow;
  const int end = qMin(group + kRowsPerSend, endRow);
  const int row = firstRefusedGroup(sheet, group, end, 1);
  if (row < 0) return -1;
  return row < end ? row : group;
}

int SheetImport::firstRefusedGroup(const platform::WorkbookSheet& sheet, int firstRow, int endRow,
                                   int rowsPerGroup) {
  const StagingRow staging(kind_, sheetColumns_, database_.dialect());
  int group = firstRow;
  try {
    // Tried and rolled back: only the row number is wanted.
    db::Transaction transaction(database_);
    db::BulkInsert staged(database_, kind_.stagingTable, kind_.stagingColumnNames(), rowsPerGroup);
    for (; group < endRow; group += rowsPerGroup) {
      for (int row = group; row < qMin(group + rowsPerGroup, endRow); ++row) {
        QVariantList values;
        staging.append(sheet, row, &values);
        staged.add(values);
      }
      staged.flush();
    }
  } catch (const db::DbError& error) {
    if (database_.connectionLost()) return -1;
    // The engine's words for the group, or for the row when it was tried alone.
    failedWhy_ = error.text().simplified();
    return group;
  }
  return endRow;
}

}  // namespace archivetools
