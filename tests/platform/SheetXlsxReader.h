#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// One cell read back from an .xlsx sheet: its type attribute ("s" shared text, "inlineStr" text
// held in the cell, "n" number, "b" boolean...), its text (shared text resolved) and the number
// format of its style.
struct SheetCell {
  QString type;
  QString text;
  QString numberFormat;
};

// Reads the first sheet of an .xlsx file, for checking what an export wrote.
class SheetXlsxReader {
 public:
  // False when the file is not a readable workbook.
  bool read(const QString& path);
  // Rows in sheet order; a row's cells by column, blanks as default cells.
  const QList<QList<SheetCell>>& rows() const { return rows_; }

 private:
  QList<QList<SheetCell>> rows_;
};
