#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/sheet/XlsxGridWriter.h"

class QWidget;

namespace platform {

class DataGrid;
class DataSetModel;

// The name a grid export writes to: ".xlsx" is appended unless the name already ends in it,
// in any mix of capitals.
QString spreadsheetFileName(const QString& chosenName);

// Writes the rows to the chosen name (see spreadsheetFileName) and tells the operator
// "导出成功！" or "导出失败！". Returns true when the file was written whole.
bool exportGridToFile(DataSetModel& model, const QList<ExportColumn>& columns, const QString& chosenName,
                      QWidget* parent = nullptr);

// A window's export command: asks for the file name, proposing `defaultName`; cancelling
// writes nothing and shows nothing. Returns true when a file was written.
bool ExportGridToXls(QWidget* parent, DataSetModel& model, const QList<ExportColumn>& columns,
                     const QString& defaultName);
// The same over a grid: its visible columns in their order under their bare titles, and every
// row of its data set as it stands (filter and sort).
bool ExportGridToXls(DataGrid& grid, QWidget* parent, const QString& defaultName);
// The grid's visible columns as an export writes them.
QList<ExportColumn> exportColumnsOf(const DataGrid& grid);

// A report preview's export: asks for the file name, writes the given model rows under the
// report's headings and opens the written file ("导出成功！" when nothing on the desktop opens
// it); "导出失败！" when it cannot be written. Returns true when a file was written.
bool ExportRowsToXls(const DataSetModel& model, const QList<int>& rows, const QList<ExportColumn>& columns,
                     const QStringList& headings, const QString& defaultName, QWidget* parent);

}  // namespace platform
