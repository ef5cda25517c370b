#include "platform/sheet/WorkbookWriter.h"

#include "platform/sheet/CellText.h"
#include "platform/sheet/XlsxFile.h"
#include "platform/sheet/XlsxSheetWriter.h"

namespace platform {

namespace {

// The value a display text stands for, when the cell shows exactly that value.
QVariant cellValue(const QString& text) {
  bool isNumber = false;
  const double number = text.toDouble(&isNumber);
  if (isNumber && cellText::generalNumber(number) == text) return number;
  const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
  if (date.isValid() && date.year() >= 1900) return date;
  return text;
}

lxw_error writeSheet(lxw_workbook* workbook, const WorkbookSheet& sheet, bool active) {
  XlsxSheetWriter writer(workbook, sheet.name);
  if (!writer.isValid()) return LXW_ERROR_MEMORY_MALLOC_FAILED;
  if (active) worksheet_activate(writer.sheet());
  if (sheet.rows.size() > kMaximumSheetRows) return LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
  for (int row = 0; row < sheet.rows.size(); ++row) {
    const QStringList& cells = sheet.rows.at(row);
    for (int column = 0; column < cells.size(); ++column)
      if (!cells.at(column).isEmpty())
        if (lxw_error failed = writer.cell(row, column, cellValue(cells.at(column)))) return failed;
  }
  return LXW_NO_ERROR;
}

}  // namespace

bool WorkbookWriter::write(const Workbook& workbook, const QString& path, QString* error) {
  return writeXlsxFile(
      path,
      [&](lxw_workbook* book) {
        for (int index = 0; index < workbook.sheets.size(); ++index)
          if (lxw_error failed = writeSheet(book, workbook.sheets.at(index), index == workbook.activeSheet))
            return failed;
        return LXW_NO_ERROR;
      },
      error);
}

}  // namespace platform
