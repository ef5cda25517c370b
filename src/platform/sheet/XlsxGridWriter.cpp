/*
 * Exports rows of a DataSetModel to an .xlsx file through writeXlsxFile, which calls writeRows to
 * fill one sheet with the default name. The sheet holds the headings, one to a row, then a title
 * row, then one row per data row, then a single footer row when any column has a footer. The first
 * write fetches all of the model's rows and writes each of them. The second writes only the listed
 * model rows, in their order.
 */
#include "platform/sheet/XlsxGridWriter.h"

#include <algorithm>

#include "platform/model/DataSetModel.h"
#include "platform/sheet/XlsxFile.h"
#include "platform/sheet/XlsxSheetWriter.h"

namespace platform {

namespace {

// `rows` are the model rows to write, in order; all shown rows when it is null.
lxw_error writeRows(lxw_workbook* workbook, const DataSetModel& model, const QList<int>* rows,
                    const QList<ExportColumn>& columns, const QStringList& headings) {
  // An empty name gives the sheet the library's default name.
  XlsxSheetWriter writer(workbook, QString());
  if (!writer.isValid()) return LXW_ERROR_MEMORY_MALLOC_FAILED;

  int sheetRow = 0;
  for (const QString& heading : headings)
    if (lxw_error failed = writer.text(sheetRow++, 0, heading)) return failed;
  for (int index = 0; index < columns.size(); ++index)
    if (lxw_error failed = writer.text(sheetRow, index, columns[index].title)) return failed;
  ++sheetRow;
  // Without a row list, every row the model holds at this moment is written, which is why the
  // first write fetches all rows beforehand.
  const int count = rows ? int(rows->size()) : model.rowCount();
  const bool footed = std::any_of(columns.begin(), columns.end(),
                                  [](const ExportColumn& column) { return !column.footer.isNull(); });
  // The size is checked before any data cell is written. Example: 2 headings, a title row, 1048574
  // data rows and a footer need 1048578 rows, so the export fails rather than cutting rows.
  if (sheetRow + count + (footed ? 1 : 0) > kMaximumSheetRows) return LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
  QList<int> modelColumns;
  for (const ExportColumn& column : columns) modelColumns.append(column.column);
  for (int line = 0; line < count; ++line, ++sheetRow) {
    const int row = rows ? rows->at(line) : line;
    for (int index = 0; index < modelColumns.size(); ++index)
      if (lxw_error failed = writer.cell(sheetRow, index, model.value(row, modelColumns[index])))
        return failed;
  }
  // sheetRow now points just past the last data row.
  if (footed)
    for (int index = 0; index < columns.size(); ++index)
      if (lxw_error failed = writer.cell(sheetRow, index, columns[index].footer)) return failed;
  return LXW_NO_ERROR;
}

}  // namespace

bool XlsxGridWriter::write(DataSetModel& model, const QList<ExportColumn>& columns, const QString& path,
                           QString* error) {
  while (model.canFetchMore(QModelIndex())) model.fetchMore(QModelIndex());
  return writeFile(model, nullptr, columns, {}, path, error);
}

bool XlsxGridWriter::write(const DataSetModel& model, const QList<int>& rows,
                           const QList<ExportColumn>& columns, const QString& path, QString* error,
                           const QStringList& headings) {
  return writeFile(model, &rows, columns, headings, path, error);
}

bool XlsxGridWriter::writeFile(const DataSetModel& model, const QList<int>* rows,
                               const QList<ExportColumn>& columns, const QStringList& headings,
                               const QString& path, QString* error) {
  return writeXlsxFile(
      path, [&](lxw_workbook* workbook) { return writeRows(workbook, model, rows, columns, headings); },
      error);
}

}  // namespace platform
