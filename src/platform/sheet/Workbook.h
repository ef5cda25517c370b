#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// One sheet of a workbook as the display texts of its cells, row by row from the header row.
// Rows may be shorter than others; a missing cell reads as empty text.
struct WorkbookSheet {
  QString name;
  QList<QStringList> rows;

  // The text of a cell; an empty text for a cell beyond the rows read.
  const QString& cell(int column, int row) const;
  void setCell(int column, int row, const QString& text);
  // Rows up to the last one holding a non-empty cell.
  int usedRowCount() const;
  int columnCount() const;
};

// The sheets of a workbook and the one that was active when it was saved.
struct Workbook {
  QList<WorkbookSheet> sheets;
  int activeSheet = 0;
};

}  // namespace platform
