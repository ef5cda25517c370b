#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/Dialect.h"

namespace archivetools {

// How a staging column takes its cell: text as written, a date, or a number.
enum class CellValueType { Text, Date, Integer, Real };

// One column the sheet fills in a staging table.
struct StagingColumn {
  QString name;
  int defaultSheetColumn = 0;  // 1-based; used when the map names no column
  CellValueType type = CellValueType::Text;
  int width = 0;             // characters a text may hold
  bool trimmed = false;      // keys and look-up texts: blanks around never count
  bool emptyIsNull = false;  // an empty cell stages NULL rather than ''
  QString dateMessage = {};  // the check's message for a date that does not read
};

// A target column the merge writes, and what it takes from the staged row `b`.
struct MergedColumn {
  QString target;
  QString staged;  // an expression over b
};

// One import kind: its staging table, how the sheet fills it and how it merges into the target.
struct ImportKind {
  QString targetTable;  // "BookTypeDetail", "Readers", "TSDA" or "QKDA"
  QString stagingTable;
  QString keyColumn;  // staging and target column of the key
  QList<StagingColumn> columns;
  // The key excluded. Ids and codes given as words or numbers are looked up in the merge
  // itself rather than written into the staged rows first: a pass less over them.
  QList<MergedColumn> mergedColumns;

  // The kind of a target table named exactly; nullptr for any other name.
  static const ImportKind* forTable(const QString& targetTable);

  const StagingColumn& keyStagingColumn() const;
  QList<StagingColumn> dateColumns() const;
  QString emptyStagingStatement() const;
  QStringList stagingColumnNames() const;
  // Overwrites the target rows whose key is staged and whose values differ from the staged
  // ones: a row the sheet leaves as it is costs no write and no index entries.
  QString updateStatement(db::Dialect dialect) const;
  // Adds the staged rows whose key the target does not hold.
  QString insertStatement() const;

 private:
  // The type of what the merge writes into `target`: that of the staged column of its name;
  // the ids and states looked up are whole numbers.
  CellValueType mergedType(const QString& target) const;
  // True, in SQL, when the target's value differs from the staged one in any way it is stored.
  QString changeTest(db::Dialect dialect, const MergedColumn& column) const;
};

}  // namespace archivetools
