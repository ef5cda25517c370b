/*
 * Writes a Workbook to .xlsx through writeXlsxFile, with one XlsxSheetWriter per sheet in order,
 * activating the sheet at activeSheet. A display text is turned back into a number or a date only
 * when that value would show as the same text; otherwise it is written as text. The first failing
 * sheet or cell stops the write.
 */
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
  // The round trip keeps texts such as "007" or "1.50" as text, because generalNumber gives "7"
  // and "1.5" for them.
  if (isNumber && cellText::generalNumber(number) == text) return number;
  const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
  if (date.isValid() && date.year() >= 1900) return date;
  return text;
}

lxw_error writeSheet(lxw_workbook* workbook, const WorkbookSheet& sheet, bool active) {
  XlsxSheetWriter writer(workbook, sheet.name);
  if (!writer.isValid()) return LXW_ERROR_MEMORY_MALLOC_FAILED;
  if (active) worksheet_activate(writer.sheet());
  lxw_error failed = LXW_NO_ERROR;
  sheet.forEachCell([&](int row, int column, const QString& text) {
    if (failed == LXW_NO_ERROR) failed = writer.cell(row, column, cellValue(text));
  });
  return failed;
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
