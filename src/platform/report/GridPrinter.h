#pragma once

#include <QList>
#include <QMarginsF>
#include <QString>

#include "platform/report/ReportTemplate.h"

class QWidget;

namespace platform {
class DataGrid;
class DataSetModel;
}  // namespace platform

namespace report {

// A printed column: the model column, its title and its width in screen pixels as the grid
// shows it (the printout keeps the proportions and shrinks them to the page when needed), the
// number format of its cells and the text under the last row (the grid's footer).
struct GridPrintColumn {
  int column = 0;
  QString title;
  int width = 80;
  Qt::Alignment alignment = Qt::AlignLeft;
  QString format;
  QString footer;
};

// Page header, visible columns, footer: the texts take the grid printer's macros "&[Date]",
// "&[Page]" and "&[Pages]".
struct GridPrintSetup {
  QString title;
  QList<GridPrintColumn> columns;
  QString footerLeft = QStringLiteral("&[Date]");
  QString footerRight = QStringLiteral("第&[Page]页 共&[Pages]页");
  QMarginsF margins{10, 10, 10, 10};
  bool lineAboveFooter = false;
};

// Prints a grid's rows as they stand without depending on the grid widget; the footers, when
// any column has one, follow the last row.
class GridPrinter {
 public:
  // The report that prints the grid; landscape when the columns do not fit across a portrait page.
  static ReportTemplate buildTemplate(const platform::DataSetModel& model, const GridPrintSetup& setup);
  // Opens the preview (modal) over the model's shown rows.
  static void preview(const platform::DataSetModel& model, const GridPrintSetup& setup, QWidget* parent);
};

// A window's print command over its grid: the preview of the grid's rows as they stand, with its
// visible columns, titles, widths, alignments, number formats and footers under `title`.
void PrintGrid(platform::DataGrid& grid, const QString& title, QWidget* parent);
// What PrintGrid prints.
GridPrintSetup gridPrintSetup(const platform::DataGrid& grid, const QString& title);

// "&[Page]" becomes "[PAGE]" and so on; any other "[" is printed as it stands.
QString gridMacrosToReportText(const QString& text);

}  // namespace report
