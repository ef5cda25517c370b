#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace platform {

class DataSetModel;

// One exported column: the model's column, the title written above it and what a report
// prints under its last row (its 合计 row); null when nothing.
struct ExportColumn {
  int column = -1;
  QString title;
  QVariant footer;
};

// Writes every row of a data set, as shown, into an .xlsx file: a title row, then one row per
// data row, then the columns' footers when any has one; a report's headings (its title, its
// period) go above them, one a row. Numbers stay numbers and dates are real dates. The file is built beside
// the target under a temporary name and only renamed over it when complete, so a failure never leaves a
// partial file and never damages one that was there.
class XlsxGridWriter {
 public:
  // Returns false (and the reason in `error`) when the file could not be written whole.
  static bool write(DataSetModel& model, const QList<ExportColumn>& columns, const QString& path,
                    QString* error = nullptr);
  // Only the given model rows, in their order (the rows a report printed), under `headings`.
  static bool write(const DataSetModel& model, const QList<int>& rows, const QList<ExportColumn>& columns,
                    const QString& path, QString* error = nullptr, const QStringList& headings = {});

 private:
  static bool writeFile(const DataSetModel& model, const QList<int>* rows, const QList<ExportColumn>& columns,
                        const QStringList& headings, const QString& path, QString* error);
};

}  // namespace platform
