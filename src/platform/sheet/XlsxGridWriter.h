#pragma once

#include <QList>
#include <QString>

namespace platform {

class DataSetModel;

// One exported column: the model's column and the title written above it.
struct ExportColumn {
  int column = -1;
  QString title;
};

// Writes every row of a data set, as shown, into an .xlsx file: a title row, then one row per
// data row. Numbers stay numbers and dates are real dates. The file is built beside the target
// under a temporary name and only renamed over it when complete, so a failure never leaves a
// partial file and never damages one that was there.
class XlsxGridWriter {
 public:
  // Returns false (and the reason in `error`) when the file could not be written whole.
  static bool write(DataSetModel& model, const QList<ExportColumn>& columns, const QString& path,
                    QString* error = nullptr);
  // Only the given model rows, in their order (the rows a report printed).
  static bool write(const DataSetModel& model, const QList<int>& rows, const QList<ExportColumn>& columns,
                    const QString& path, QString* error = nullptr);

 private:
  static bool writeFile(const DataSetModel& model, const QList<int>* rows, const QList<ExportColumn>& columns,
                        const QString& path, QString* error);
};

}  // namespace platform
