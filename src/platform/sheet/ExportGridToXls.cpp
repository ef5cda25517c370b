/*
 * Exports grid data to .xlsx files. Each entry point asks for a name or is given one, and makes
 * sure the name ends in .xlsx. FileDialogGuard can refuse the path. XlsxGridWriter then writes the
 * file under a wait cursor, and the operator is told the outcome. exportGridToFile always shows a
 * message, while ExportRowsToXls opens the written file and shows the success message only when
 * the desktop cannot open it. The DataGrid overload builds its columns from the grid's visible
 * columns.
 */
#include "platform/sheet/ExportGridToXls.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include "platform/WaitCursor.h"
#include "platform/grid/DataGrid.h"
#include "platform/model/DataSetModel.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/FileDialogGuard.h"

namespace platform {

QString spreadsheetFileName(const QString& chosenName) {
  const QString suffix = QStringLiteral(".xlsx");
  return chosenName.endsWith(suffix, Qt::CaseInsensitive) ? chosenName : chosenName + suffix;
}

bool exportGridToFile(DataSetModel& model, const QList<ExportColumn>& columns, const QString& chosenName,
                      QWidget* parent) {
  const QString path = spreadsheetFileName(chosenName);
  if (FileDialogGuard::refuses(path, parent)) return false;
  QString reason;
  bool written = false;
  {
    // The wait cursor lives only inside this block, so it is gone before the message box appears.
    const WaitCursor busy;
    written = XlsxGridWriter::write(model, columns, path, &reason);
  }
  // The writer's reason goes only to the log; the operator sees just the short message.
  if (!written) qWarning("grid export failed: %s", qPrintable(reason));
  Prompt::message(written ? QStringLiteral("导出成功！") : QStringLiteral("导出失败！"), parent);
  return written;
}

namespace {

// The save dialog of an export; empty when the operator cancels.
QString askFileName(const QString& defaultName, QWidget* parent) {
  return QFileDialog::getSaveFileName(parent, QString(), defaultName, QStringLiteral("Excel 文件 (*.xlsx)"));
}

}  // namespace

bool ExportGridToXls(QWidget* parent, DataSetModel& model, const QList<ExportColumn>& columns,
                     const QString& defaultName) {
  const QString chosen = askFileName(defaultName, parent);
  if (chosen.isEmpty()) return false;
  return exportGridToFile(model, columns, chosen, parent);
}

QList<ExportColumn> exportColumnsOf(const DataGrid& grid) {
  QList<ExportColumn> columns;
  for (const VisibleColumn& column : grid.visibleColumns())
    columns.append({column.modelColumn, column.title});
  return columns;
}

bool ExportGridToXls(DataGrid& grid, QWidget* parent, const QString& defaultName) {
  // A grid without a model returns false before any dialog is shown.
  if (!grid.model()) return false;
  return ExportGridToXls(parent, *grid.model(), exportColumnsOf(grid), defaultName);
}

bool ExportRowsToXls(const DataSetModel& model, const QList<int>& rows, const QList<ExportColumn>& columns,
                     const QStringList& headings, const QString& defaultName, QWidget* parent) {
  const QString chosen = askFileName(defaultName, parent);
  if (chosen.isEmpty()) return false;
  const QString path = spreadsheetFileName(chosen);
  if (FileDialogGuard::refuses(path, parent)) return false;
  QString reason;
  bool written = false;
  {
    const WaitCursor busy;
    written = XlsxGridWriter::write(model, rows, columns, path, &reason, headings);
  }
  if (!written) {
    qWarning("report export failed: %s", qPrintable(reason));
    Prompt::message(QStringLiteral("导出失败！"), parent);
    return false;
  }
  // Without a program for the file the operator still learns it was written.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
    Prompt::message(QStringLiteral("导出成功！"), parent);
  return true;
}

}  // namespace platform
