#include "platform/sheet/ExportGridToXls.h"

#include <QFileDialog>

#include "platform/model/DataSetModel.h"
#include "platform/prompt/Prompt.h"

namespace platform {

QString spreadsheetFileName(const QString& chosenName) {
  const QString suffix = QStringLiteral(".xlsx");
  return chosenName.endsWith(suffix, Qt::CaseInsensitive) ? chosenName : chosenName + suffix;
}

bool exportGridToFile(DataSetModel& model, const QList<ExportColumn>& columns, const QString& chosenName,
                      QWidget* parent) {
  QString reason;
  const bool written = XlsxGridWriter::write(model, columns, spreadsheetFileName(chosenName), &reason);
  if (!written) qWarning("grid export failed: %s", qPrintable(reason));
  Prompt::message(written ? QStringLiteral("导出成功！") : QStringLiteral("导出失败！"), parent);
  return written;
}

bool ExportGridToXls(QWidget* parent, DataSetModel& model, const QList<ExportColumn>& columns,
                     const QString& defaultName) {
  const QString chosen =
      QFileDialog::getSaveFileName(parent, QString(), defaultName, QStringLiteral("Excel 文件 (*.xlsx)"));
  if (chosen.isEmpty()) return false;
  return exportGridToFile(model, columns, chosen, parent);
}

}  // namespace platform
