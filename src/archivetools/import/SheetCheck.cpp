#include "archivetools/import/SheetCheck.h"

#include <QHash>
#include <vector>

#include "archivetools/import/ImportProgress.h"
#include "platform/DateText.h"

namespace archivetools {

namespace {

// The row each row's key first appears on, top down; 0 for a row without a key. Each key is
// held once, however many rows repeat it: a sheet of a million rows showing one long text
// must not become a million copies of it.
std::vector<int> firstRowsOfKeys(const platform::WorkbookSheet& sheet, int keyColumn, int rowCount) {
  std::vector<int> firstRows(size_t(qMax(rowCount, 0)), 0);
  QHash<QString, int> seen;
  for (int row = 1; row < rowCount; ++row) {
    const QString key = keyOf(sheet.cell(keyColumn - 1, row));
    if (key.isEmpty()) continue;
    if (const auto found = seen.constFind(key); found != seen.constEnd()) {
      firstRows[size_t(row)] = *found;
    } else {
      seen.insert(key, row);
      firstRows[size_t(row)] = row;
    }
  }
  return firstRows;
}

}  // namespace

QString keyOf(const QString& cellText) {
  return cellText.trimmed().toCaseFolded();
}

QString cellMessage(int sheetRow, int sheetColumn, const QString& rest) {
  return QStringLiteral("第%1行，第%2").arg(sheetRow + 1).arg(sheetColumn) + rest;
}

SheetCheckResult SheetCheck::run(const platform::WorkbookSheet& sheet, ImportProgress* progress) const {
  const int keyColumn = map_.sheetColumn(kind_.keyStagingColumn());
  // Each date column with its sheet column, looked up once rather than per row.
  QList<std::pair<StagingColumn, int>> dates;
  for (const StagingColumn& date : kind_.dateColumns()) dates.append({date, map_.sheetColumn(date)});
  const int count = sheet.usedRowCount();
  const std::vector<int> firstRows = firstRowsOfKeys(sheet, keyColumn, count);
  SheetCheckResult result{true, count, {}};
  progress->started(QStringLiteral("数据效验"));
  int shownPercent = 0;
  for (int row = count - 1; row >= 1 && result.passed; --row) {
    const int firstRow = firstRows[size_t(row)];
    if (firstRow == 0) {
      if (row == result.dataRowCount - 1)
        --result.dataRowCount;
      else
        result = {false, result.dataRowCount,
                  cellMessage(row, keyColumn, QStringLiteral("列效验失败！层次编号不可为空！"))};
      continue;
    }
    if (firstRow < row) {
      result = {false, result.dataRowCount,
                cellMessage(row, keyColumn, QStringLiteral("列效验失败！编号重复！"))};
      break;
    }
    for (const auto& [date, column] : dates) {
      const QString text = sheet.cell(column - 1, row);
      if (!text.trimmed().isEmpty() && !platform::parseTypedDate(text).isValid()) {
        result = {false, result.dataRowCount, cellMessage(row, column, date.dateMessage)};
        break;
      }
    }
    const int percent = int(qint64(count - row) * 100 / count);
    if (percent != shownPercent) progress->moved(shownPercent = percent);
  }
  progress->finished();
  if (!result.passed) progress->showMessage(result.message);
  return result;
}

}  // namespace archivetools
