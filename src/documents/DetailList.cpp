/*
 * Holds the rows of a second table that name their document by a key column, in a BatchTable set
 * up in the constructor. Per document, follow() reads the rows again for each key, and they stay
 * read-only. With the list, open() reads every listed document's rows at once, and showDocument()
 * narrows them by a row filter on the document column to the key that follow() stored. Row changes
 * go through changed(), which calls the whenChanged_ callback unless renaming_ is set.
 */
#include "documents/DetailList.h"

namespace documents {

DetailList::DetailList(const db::Database& database, DetailKind kind)
    : kind_(std::move(kind)), rows_(database) {
  rows_.setTable(kind_.table, kind_.keyColumn);
  rows_.setDateColumns(kind_.dateColumns);
  // Per-document rows are read again on every follow(), so they are never edited.
  rows_.setReadOnly(kind_.reading == DetailKind::Reading::PerDocument);
  // Any value the table sets counts as a change to the document shown.
  QObject::connect(&rows_, &platform::BatchTable::valueSet, [this] { changed(); });
}

void DetailList::changed() const {
  // renaming_ keeps renameDocument()'s moves from looking like the operator's edits.
  if (whenChanged_ && !renaming_) whenChanged_();
}

void DetailList::open(const QDate& from, const QDate& to) {
  // Per-document lists read in follow() instead, so open() does nothing for them.
  if (kind_.reading != DetailKind::Reading::WithTheList) return;
  rows_.open(kind_.statement, {{QStringLiteral(":minDate"), from}, {QStringLiteral(":maxDate"), to}});
  // Filters the new read to the document already followed.
  showDocument();
}

void DetailList::follow(const QVariant& key) {
  documentKey_ = key;
  if (kind_.reading == DetailKind::Reading::PerDocument) {
    // An unsaved document has no rows yet; -1 names none.
    rows_.open(kind_.statement, {{QStringLiteral(":id"), key.isNull() ? QVariant(-1) : key}});
    return;
  }
  showDocument();
}

void DetailList::renameDocument(const QVariant& from, const QVariant& to) {
  if (kind_.reading != DetailKind::Reading::WithTheList || !rows_.isOpen()) return;
  const QString column = kind_.documentColumn;
  // This filter narrows the table to the rows of `from`, so the loop below sees only those rows.
  rows_.setRowFilter([column, from](const platform::RowValues& row) {
    const QVariant value = row.value(column);
    return !value.isNull() && value.toLongLong() == from.toLongLong();
  });
  // Row ids are collected first and mapped back through rowOf(), so each set finds its row even if
  // positions change while values are set.
  QList<platform::BatchTable::RowId> ids;
  for (int row = 0; row < rows_.rowCount(); ++row) ids.append(rows_.rowId(row));
  // Not a change the operator made to the document shown.
  renaming_ = true;
  for (const platform::BatchTable::RowId id : ids) rows_.setValue(rows_.rowOf(id), column, to);
  renaming_ = false;
  // If the shown document was the renamed one, the key follows it, for example from 7 to 12.
  if (documentKey_.toLongLong() == from.toLongLong()) documentKey_ = to;
  showDocument();
}

void DetailList::showDocument() {
  const QString column = kind_.documentColumn;
  const QVariant key = documentKey_;
  rows_.setRowFilter([column, key](const platform::RowValues& row) {
    const QVariant value = row.value(column);
    // A null key shows no row; keys compare as 64-bit integers, so 5 held as text matches 5 held
    // as a number.
    return !key.isNull() && !value.isNull() && value.toLongLong() == key.toLongLong();
  });
  if (rows_.rowCount() > 0) rows_.setCurrentRow(0);
}

QVariantList DetailList::valuesOf(const QString& field) const {
  QVariantList values;
  for (int row = 0; row < rows_.rowCount(); ++row) values.append(rows_.value(row, field));
  return values;
}

int DetailList::append(const QVariantHash& values) {
  // A new row must name its document, so there is none without a key or an open table.
  if (documentKey_.isNull() || !rows_.isOpen()) return -1;
  QVariantHash row = values;
  row.insert(kind_.documentColumn, documentKey_);
  const int added = rows_.appendRow(row);
  if (added >= 0) changed();
  return added;
}

bool DetailList::removeCurrent() {
  const int row = rows_.currentRow();
  if (row < 0 || !rows_.deleteRow(row)) return false;
  changed();
  return true;
}

void DetailList::removeAll() {
  while (rows_.rowCount() > 0) {
    // Always deletes the first shown row and stops at the first refusal, so a row that cannot be
    // deleted does not loop forever.
    if (!rows_.deleteRow(0)) return;
    changed();
  }
}

}  // namespace documents
