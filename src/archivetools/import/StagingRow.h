#pragma once

#include <QVariantList>

#include "archivetools/import/ImportKind.h"
#include "platform/db/Dialect.h"
#include "platform/sheet/Workbook.h"

namespace archivetools {

// The values one sheet row stages, in the kind's column order, ready to bind: texts (trimmed
// where the kind compares them), dates by the shared date parser, numbers by the shared number
// rules; empty numbers 0, empty dates NULL. A value its column cannot hold (a non-number, a
// fraction for a whole number, an over-long text, a date that does not read) refuses the row,
// on both engines alike.
class StagingRow {
 public:
  // `sheetColumns` holds the 1-based sheet column of each of the kind's columns.
  StagingRow(const ImportKind& kind, const QList<int>& sheetColumns, db::Dialect dialect)
      : kind_(kind), sheetColumns_(sheetColumns), dialect_(dialect) {}

  // Appends the row's values to `values`; false (and nothing appended) when one is refused,
  // `why` then naming its sheet column and what is wrong with it.
  bool append(const platform::WorkbookSheet& sheet, int row, QVariantList* values,
              QString* why = nullptr) const;

 private:
  bool convert(const StagingColumn& column, const QString& text, QVariant* value) const;
  static QString refusal(const StagingColumn& column, int sheetColumn, const QString& text);

  const ImportKind& kind_;
  QList<int> sheetColumns_;
  db::Dialect dialect_;
};

}  // namespace archivetools
