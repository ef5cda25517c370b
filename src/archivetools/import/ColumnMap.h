#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include "archivetools/import/ImportKind.h"

namespace archivetools {

// Which sheet column feeds each staging column: the map's rows (`ZDMC` → `DRLH`) over the
// kind's defaults. Names match without regard to case, as the engines' column names do.
class ColumnMap {
 public:
  // A row of the map; a null or non-numeric `DRLH` names no column.
  void add(const QString& stagingColumn, const QVariant& sheetColumn);
  // The 1-based sheet column of `column`; 0 or less when its map row names none (the cells
  // then read as empty).
  int sheetColumn(const StagingColumn& column) const;

 private:
  QHash<QString, int> columns_;
};

}  // namespace archivetools
