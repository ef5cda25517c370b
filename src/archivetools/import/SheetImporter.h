#pragma once

#include <QString>

#include "archivetools/import/ImportRules.h"
#include "platform/db/Database.h"
#include "platform/sheet/Workbook.h"

namespace archivetools {

class ImportProgress;

// What the import dialog does, without the dialog: the workbook opened, the column map of the
// kind, the check and the import, and their state (`Validated`, `FileName`, `DataRowCount`,
// `ImportDone`). The sheet read is the active one.
class SheetImporter {
 public:
  SheetImporter(const db::Database& database, ImportProgress& progress);

  // The import kind: "BookTypeDetail", "Readers", "TSDA" or "QKDA" (compared exactly).
  void setTargetTable(const QString& targetTable) { targetTable_ = targetTable; }
  QString targetTable() const { return targetTable_; }
  // The kind's column map. Throws db::DbError.
  void LoadImportRules() { rules_.load(targetTable_); }
  ImportRules& rules() { return rules_; }

  // Loads a workbook; false with the reason in `error`, and nothing changes.
  bool openFile(const QString& path, QString* error);
  // A workbook read elsewhere, as if opened from `path`.
  void setWorkbook(const platform::Workbook& workbook, const QString& path);
  QString fileName() const { return fileName_; }
  // After the workbook was saved under a new name.
  void setFileName(const QString& path) { fileName_ = path; }

  const platform::Workbook& workbook() const { return workbook_; }
  int activeSheet() const { return workbook_.activeSheet; }
  void setActiveSheet(int sheet);
  const platform::WorkbookSheet* sheet() const;
  // The operator's correction of a cell (0-based column and row of the active sheet).
  void setCellText(int column, int row, const QString& text);

  // The kind's check; nothing when no file is open or the kind is unknown.
  void ValidateSheet();
  // Checks first unless the sheet passed since its last change, then imports.
  // False at once without a file or with an unknown kind. Throws db::DbError when the staging
  // table cannot be emptied (nothing was done).
  bool ImportSheet();

  bool isValidated() const { return validated_; }
  int dataRowCount() const { return dataRowCount_; }
  int importDone() const { return importDone_; }
  void setImportDone(int done) { importDone_ = done; }

 private:
  db::Database database_;
  ImportProgress& progress_;
  ImportRules rules_;
  QString targetTable_;
  platform::Workbook workbook_;
  QString fileName_;
  bool validated_ = false;
  int dataRowCount_ = 0;
  int importDone_ = 0;
};

}  // namespace archivetools
