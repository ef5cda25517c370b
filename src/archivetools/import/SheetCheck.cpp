#include "archivetools/import/SheetCheck.h"

#include <QHash>

#include "archivetools/import/ImportProgress.h"
#include "platform/DateText.h"

namespace archivetools {

namespace {

// The row each key first appears on, top down.
QHash<QString, int> firstRowOfKeys(const platform::WorkbookSheet& sheet, int keyColumn, int rowCount) {
  QHash<QString, int> firstRows;
  for (int row = 1; row < rowCount; ++row) {
    const QString key = keyOf(sheet.cell(keyColumn - 1, row));
    if (!key.isEmpty() && !firstRows.contains(key)) firstRows.insert(key, row);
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
  const QList<StagingColumn> dates = kind_.dateColumns();
  const int count = sheet.usedRowCount();
  const QHash<QString, int> firstRows = firstRowOfKeys(sheet, keyColumn, count);
  SheetCheckResult result{true, count, {}};
  progress->started(QStringLiteral("数据效验"));
  int shownPercent = 0;
  for (int row = count - 1; row >= 1 && result.passed; --row) {
    const QString key = keyOf(sheet.cell(keyColumn - 1, row));
    if (key.isEmpty()) {
      if (row == result.dataRowCount - 1)
        --result.dataRowCount;
      else
        result = {false, result.dataRowCount,
                  cellMessage(row, keyColumn, QStringLiteral("列效验失败！层次编号不可为空！"))};
      continue;
    }
    if (firstRows.value(key) < row) {
      result = {false, result.dataRowCount,
                cellMessage(row, keyColumn, QStringLiteral("列效验失败！编号重复！"))};
      break;
    }
    for (const StagingColumn& date : dates) {
      const int column = map_.sheetColumn(date);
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
