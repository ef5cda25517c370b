#pragma once

#include <QString>

#include "archivetools/import/ColumnMap.h"
#include "archivetools/import/ImportKind.h"
#include "platform/sheet/Workbook.h"

namespace archivetools {

class ImportProgress;

struct SheetCheckResult {
  bool passed = false;
  // Rows counted, header included, after dropping the keyless rows at the bottom.
  int dataRowCount = 0;
  QString message;  // empty when it passed
};

// The check of a sheet before it is imported: bottom up, every data row needs its key, a key
// may stand only once, and the date columns must read as dates. It stops at the first
// failing row, so the failure reported is the lowest one.
class SheetCheck {
 public:
  SheetCheck(const ImportKind& kind, const ColumnMap& map) : kind_(kind), map_(map) {}
  SheetCheckResult run(const platform::WorkbookSheet& sheet, ImportProgress* progress) const;

 private:
  const ImportKind& kind_;
  const ColumnMap& map_;
};

// The same cell read the same way by the check and the import: a key's blanks never count
// and keys differing only in letter case are one key, as the engines compare them.
QString keyOf(const QString& cellText);

// "第n行，第c" + rest ("列…"): the row as the operator sees it (the header is row 1).
QString cellMessage(int sheetRow, int sheetColumn, const QString& rest);

}  // namespace archivetools
