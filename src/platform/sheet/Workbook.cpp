#include "platform/sheet/Workbook.h"

namespace platform {

const QString& WorkbookSheet::cell(int column, int row) const {
  static const QString empty;
  if (row < 0 || row >= rows.size() || column < 0) return empty;
  const QStringList& cells = rows.at(row);
  return column < cells.size() ? cells.at(column) : empty;
}

void WorkbookSheet::setCell(int column, int row, const QString& text) {
  if (row < 0 || column < 0) return;
  while (rows.size() <= row) rows.append(QStringList());
  QStringList& cells = rows[row];
  while (cells.size() <= column) cells.append(QString());
  cells[column] = text;
}

int WorkbookSheet::usedRowCount() const {
  for (int row = int(rows.size()) - 1; row >= 0; --row)
    for (const QString& text : rows.at(row))
      if (!text.isEmpty()) return row + 1;
  return 0;
}

int WorkbookSheet::columnCount() const {
  qsizetype widest = 0;
  for (const QStringList& cells : rows) widest = qMax(widest, cells.size());
  return int(widest);
}

}  // namespace platform
