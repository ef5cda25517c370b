#include "documents/ArchivePosting.h"

#include <QStringList>

#include "common/NumberRoutines.h"
#include "documents/DocumentList.h"
#include "platform/db/Query.h"

namespace documents {

namespace {

using db::Query;

const QString barcodeColumn = QStringLiteral("BarCode");

QString textOf(const DocumentList& list, int row, const QString& field) {
  return list.value(row, field).toString();
}

QVariant converted(const QVariant& value, ArchiveColumn::Value how) {
  switch (how) {
    case ArchiveColumn::Value::Integer: {
      const QString text = value.toString();
      return common::IsIntegerText(text) ? text.trimmed().toInt() : 0;
    }
    case ArchiveColumn::Value::Number:
      return common::FloatTextValue(value.toString());
    case ArchiveColumn::Value::Date: {
      const QDate date = value.toDate();
      return date.isValid() ? QVariant(date) : QVariant();
    }
    case ArchiveColumn::Value::AsItIs:
      break;
  }
  return value;
}

}  // namespace

ArchivePosting::ArchivePosting(ArchivePostingKind kind) : kind_(std::move(kind)) {}

int ArchivePosting::archiveRows(const DocumentList& list, const QString& barcode) const {
  return Query(list.database(),
               QStringLiteral("SELECT count(*) FROM %1 WHERE BarCode=?").arg(kind_.archiveTable))
      .add(barcode)
      .scalar()
      .toInt();
}

// A row of the barcode would keep fewer copies than it has on loan.
bool ArchivePosting::wouldLendMoreThanHeld(const DocumentList& list, const QString& barcode,
                                           int quantity) const {
  return Query(list.database(), QStringLiteral("SELECT count(*) FROM %1 WHERE BarCode=? "
                                               "AND COALESCE(KCZL,0)-?<COALESCE(JYSL,0)")
                                    .arg(kind_.archiveTable))
             .add(barcode)
             .add(quantity)
             .scalar()
             .toInt() > 0;
}

std::optional<QString> ArchivePosting::refusePosting(const DocumentList& list, int row) {
  if (row < 0 || textOf(list, row, barcodeColumn).isEmpty())
    return QStringLiteral("没有设定条码，不可登帐！");
  if (list.quantityOf(row, quantityColumn()) < 0) return kind_.negativeQuantity;
  if (kind_.ownCheck)
    if (std::optional<QString> refusal = kind_.ownCheck(list, row)) return refusal;
  rowExists_ = archiveRows(list, textOf(list, row, barcodeColumn)) > 0;
  return std::nullopt;
}

std::optional<QString> ArchivePosting::questionBeforePosting(const DocumentList&, int) {
  if (rowExists_) return kind_.addToExistingQuestion;
  return std::nullopt;
}

QList<PostingStatement> ArchivePosting::lockInIdOrder(const DocumentList& list, int row) const {
  // SQLite's write lock is the whole file's, taken at the transaction's start.
  if (!list.database().isPostgres()) return {};
  // Each set of rows found through its own index: joined by OR, the server scans the table.
  QString rows = QStringLiteral("SELECT Id FROM %1 WHERE BarCode=?").arg(kind_.archiveTable);
  QVariantList values{list.value(row, barcodeColumn)};
  if (kind_.otherArchiveRows) {
    const ArchiveRows others = kind_.otherArchiveRows(list, row);
    rows += QStringLiteral(" UNION ALL SELECT Id FROM %1 WHERE %2").arg(kind_.archiveTable, others.condition);
    values.append(others.values);
  }
  // count(*) reads every row the lock takes; the locks go in the sorted order.
  return {
      {QStringLiteral("SELECT count(*) FROM (SELECT Id FROM %1 WHERE Id IN (%2) ORDER BY Id FOR UPDATE) AS l")
           .arg(kind_.archiveTable, rows),
       values, false}};
}

QList<PostingStatement> ArchivePosting::postingStatements(const DocumentList& list, int row, int quantity) {
  QList<PostingStatement> statements = lockInIdOrder(list, row);
  if (rowExists_)
    // Every row of the barcode; a row gone meanwhile fails the posting.
    statements.append(
        {QStringLiteral("UPDATE %1 SET KCZL=COALESCE(KCZL,0)+? WHERE BarCode=?").arg(kind_.archiveTable),
         {quantity, list.value(row, barcodeColumn)}});
  else
    statements.append(newRowStatements(list, row, quantity));
  statements.append(followUp(list, row, quantity, true));
  return statements;
}

QList<PostingStatement> ArchivePosting::newRowStatements(const DocumentList& list, int row,
                                                         int quantity) const {
  const QVariant barcode = list.value(row, barcodeColumn);
  QList<PostingStatement> statements;
  // Another workstation posting the same new barcode waits here until it has committed (the
  // write lock of a SQLite transaction does the same), so the check below sees its row. The
  // lock is on the barcode folded as the column compares it (citext folds with lower()): "QN9"
  // and "qn9" are one barcode and take one lock.
  if (list.database().isPostgres())
    statements.append(
        {QStringLiteral("SELECT 1 FROM (SELECT pg_advisory_xact_lock(hashtext('%1:'||lower(?)))) AS l")
             .arg(kind_.archiveTable),
         {barcode},
         false});
  QStringList columns;
  QVariantList values;
  for (const ArchiveColumn& column : kind_.newRowColumns) {
    columns.append(column.name);
    values.append(converted(list.value(row, column.name), column.value));
  }
  columns.append(QStringLiteral("KCZL"));
  values.append(quantity);
  statements.append({QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(kind_.archiveTable, columns.join(u','),
                              QStringList(columns.size(), QStringLiteral("?")).join(u',')),
                     values});
  // Changes no row, and so fails the posting, when the barcode is no longer new: another
  // workstation made the row between the look-up and this transaction.
  statements.append({QStringLiteral("UPDATE %1 SET KCZL=KCZL WHERE BarCode=? "
                                    "AND (SELECT count(*) FROM %1 WHERE BarCode=?)=1")
                         .arg(kind_.archiveTable),
                     {barcode, barcode}});
  return statements;
}

std::optional<QString> ArchivePosting::refuseUnposting(const DocumentList& list, int row) {
  const QString barcode = textOf(list, row, barcodeColumn);
  if (archiveRows(list, barcode) == 0) return kind_.archiveRowMissing;
  if (wouldLendMoreThanHeld(list, barcode, list.quantityOf(row, quantityColumn())))
    return QStringLiteral("库存数量将少于借出数量，不可反登帐！");
  return std::nullopt;
}

QList<PostingStatement> ArchivePosting::unpostingStatements(const DocumentList& list, int row, int quantity) {
  const QVariant barcode = list.value(row, barcodeColumn);
  QList<PostingStatement> statements = lockInIdOrder(list, row);
  // All rows of the barcode or none: a loan meanwhile that leaves one with fewer copies than
  // on loan fails the reversal, as does a row gone.
  statements.append({QStringLiteral("UPDATE %1 SET KCZL=COALESCE(KCZL,0)-? WHERE BarCode=? "
                                    "AND COALESCE(KCZL,0)-?>=COALESCE(JYSL,0) "
                                    "AND NOT EXISTS (SELECT 1 FROM %1 b WHERE b.BarCode=? "
                                    "AND COALESCE(b.KCZL,0)-?<COALESCE(b.JYSL,0))")
                         .arg(kind_.archiveTable),
                     {quantity, barcode, quantity, barcode, quantity}});
  statements.append(followUp(list, row, quantity, false));
  return statements;
}

QList<PostingStatement> ArchivePosting::followUp(const DocumentList& list, int row, int quantity,
                                                 bool posting) const {
  if (!kind_.followUp) return {};
  return kind_.followUp(list, row, quantity, posting);
}

}  // namespace documents
