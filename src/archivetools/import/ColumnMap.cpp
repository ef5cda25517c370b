/*
 * Keeps map rows keyed by trimmed, case-folded staging names; a lookup falls back to the column's
 * default.
 */
#include "archivetools/import/ColumnMap.h"

namespace archivetools {

void ColumnMap::add(const QString& stagingColumn, const QVariant& sheetColumn) {
  bool isNumber = false;
  const int number = sheetColumn.toInt(&isNumber);
  // Non-numeric or null columns store 0.
  columns_.insert(stagingColumn.trimmed().toCaseFolded(), isNumber ? number : 0);
}

int ColumnMap::sheetColumn(const StagingColumn& column) const {
  return columns_.value(column.name.toCaseFolded(), column.defaultSheetColumn);
}

}  // namespace archivetools
