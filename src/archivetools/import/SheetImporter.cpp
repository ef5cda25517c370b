/*
 * Does the import dialog's work without its widgets. It keeps the workbook and its file name, the
 * active sheet, the kind's column map and whether the sheet passed the check. Opening a workbook,
 * choosing another sheet or editing a cell clears validated_, so ImportSheet checks again before
 * it imports. The import copies as many rows as the last check counted in dataRowCount_.
 */
#include "archivetools/import/SheetImporter.h"

#include "archivetools/import/ImportKind.h"
#include "archivetools/import/ImportProgress.h"
#include "archivetools/import/SheetCheck.h"
#include "archivetools/import/SheetImport.h"
#include "platform/sheet/WorkbookReader.h"

namespace archivetools {

SheetImporter::SheetImporter(const db::Database& database, ImportProgress& progress)
    : database_(database), progress_(progress), rules_(database) {}

bool SheetImporter::openFile(const QString& path, QString* error) {
  platform::Workbook workbook;
  if (!platform::WorkbookReader::read(path, &workbook, error)) return false;
  setWorkbook(workbook, path);
  return true;
}

void SheetImporter::setWorkbook(const platform::Workbook& workbook, const QString& path) {
  workbook_ = workbook;
  fileName_ = path;
  validated_ = false;
}

void SheetImporter::setActiveSheet(int sheet) {
  // Choosing the sheet already active, or an index out of range, keeps the last check's result.
  if (sheet == workbook_.activeSheet || sheet < 0 || sheet >= workbook_.sheets.size()) return;
  workbook_.activeSheet = sheet;
  validated_ = false;
}

const platform::WorkbookSheet* SheetImporter::sheet() const {
  if (workbook_.sheets.isEmpty()) return nullptr;
  return &workbook_.sheets.at(workbook_.activeSheet);
}

void SheetImporter::setCellText(int column, int row, const QString& text) {
  if (workbook_.sheets.isEmpty()) return;
  workbook_.sheets[workbook_.activeSheet].setCell(column, row, text);
  validated_ = false;
}

void SheetImporter::ValidateSheet() {
  const ImportKind* kind = ImportKind::forTable(targetTable_);
  // Without a file, a known kind or a sheet, validated_ and dataRowCount_ keep their old values.
  if (fileName_.isEmpty() || !kind || !sheet()) return;
  const ColumnMap map = rules_.columnMap();
  const SheetCheckResult result = SheetCheck(*kind, map).run(*sheet(), &progress_);
  validated_ = result.passed;
  dataRowCount_ = result.dataRowCount;
}

bool SheetImporter::ImportSheet() {
  const ImportKind* kind = ImportKind::forTable(targetTable_);
  if (fileName_.isEmpty() || !kind || !sheet()) return false;
  if (!validated_) ValidateSheet();
  // A failed check has already shown its message through the progress.
  if (!validated_) return false;
  const ColumnMap map = rules_.columnMap();
  return SheetImport(database_, *kind, map).run(*sheet(), dataRowCount_, &progress_);
}

}  // namespace archivetools
