/*
 * Builds a banded ReportTemplate that reproduces a data grid on paper and opens it in the report
 * preview. gridPrintSetup() reads the grid's visible columns and falls back to the model for
 * alignment and format. buildTemplate() turns that setup into page header, column header, detail,
 * optional summary and page footer bands, converting column widths from screen pixels to
 * millimetres. Texts taken from the grid are escaped, so only the footer macros and the generated
 * field references expand when printed.
 */
#include "platform/report/GridPrinter.h"

#include "platform/grid/DataGrid.h"
#include "platform/model/DataSetModel.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"

namespace report {

namespace {

// Millimetres per pixel at 96 pixels per inch; the band heights below are in millimetres.
constexpr double kMillimetresPerPixel = 25.4 / 96;
constexpr double kHeaderHeight = 12;
constexpr double kColumnHeaderHeight = 7;
constexpr double kRowHeight = 6;
constexpr double kFooterHeight = 8;

// Doubling each "[" makes FieldText print the text exactly as given.
QString literal(const QString& text) {
  return QString(text).replace(QLatin1Char('['), QLatin1String("[["));
}

// Every cell starts framed, in 9 points and vertically centred. Callers clear the frame where they
// need none.
ReportObject cell(double x, double width, double height, const QString& text, Qt::Alignment alignment) {
  ReportObject object;
  object.x = x;
  object.width = width;
  object.height = height;
  object.text = text;
  object.frame = true;
  object.font.pointSize = 9;
  object.alignment = alignment | Qt::AlignVCenter;
  return object;
}

double printableWidth(const QPageLayout& layout) {
  return layout.paintRect(QPageLayout::Millimeter).width();
}

// For example, field "Price" with format "0.00" gives "[Price:0.00]", and without a format gives
// "[Price]".
QString fieldText(const platform::DataSetModel& model, const GridPrintColumn& column) {
  const QString format = column.format.isEmpty() ? QString() : QLatin1Char(':') + column.format;
  return QLatin1Char('[') + model.fieldName(column.column) + format + QLatin1Char(']');
}

// A grid column without an alignment or a format of its own shows its cells as the data set
// gives them (numbers to the right, in the data set's format).
Qt::Alignment modelAlignment(const platform::DataSetModel& model, int column) {
  // Only the first row's alignment role is read. An empty model gives left alignment.
  if (model.rowCount() == 0) return Qt::AlignLeft;
  const auto given = Qt::Alignment(model.index(0, column).data(Qt::TextAlignmentRole).toInt());
  return given & Qt::AlignHorizontal_Mask ? given & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
}

}  // namespace

QString gridMacrosToReportText(const QString& text) {
  // Escaping comes first, so "&[Page]" has become "&[[Page]", the form the replacements look for.
  // For example, "Page &[Page]" ends up as "Page [PAGE]". The matches ignore case.
  QString result = literal(text);
  result.replace(QLatin1String("&[[Date]"), QLatin1String("[DATE]"), Qt::CaseInsensitive);
  result.replace(QLatin1String("&[[Pages]"), QLatin1String("[PAGES]"), Qt::CaseInsensitive);
  result.replace(QLatin1String("&[[Page]"), QLatin1String("[PAGE]"), Qt::CaseInsensitive);
  return result;
}

ReportTemplate GridPrinter::buildTemplate(const platform::DataSetModel& model, const GridPrintSetup& setup) {
  ReportTemplate report;
  report.margins = setup.margins;
  double total = 0;
  for (const GridPrintColumn& column : setup.columns) total += column.width * kMillimetresPerPixel;
  // The width is checked against the portrait page first; after a switch to landscape the
  // available width is measured again.
  if (total > printableWidth(report.pageLayout())) report.orientation = QPageLayout::Landscape;
  const double available = printableWidth(report.pageLayout());
  // Columns that still do not fit are scaled down together. For example, 300 mm of columns against
  // 250 mm available gives a shrink factor of about 0.833.
  const double shrink = total > available ? available / total : 1.0;

  Band header{BandKind::PageHeader, kHeaderHeight, {}};
  // The title box is 2 mm shorter than its band.
  ReportObject title = cell(0, available, kHeaderHeight - 2, literal(setup.title), Qt::AlignHCenter);
  title.frame = false;
  title.font = FontSpec{QString(), 14, true, false};
  header.objects.append(title);
  Band titles{BandKind::ColumnHeader, kColumnHeaderHeight, {}};
  Band detail{BandKind::Detail, kRowHeight, {}};
  Band totals{BandKind::Summary, kRowHeight, {}};
  double x = 0;
  for (const GridPrintColumn& column : setup.columns) {
    const double width = column.width * kMillimetresPerPixel * shrink;
    ReportObject columnTitle = cell(x, width, kColumnHeaderHeight, literal(column.title), Qt::AlignHCenter);
    columnTitle.font.bold = true;
    titles.objects.append(columnTitle);
    detail.objects.append(cell(x, width, kRowHeight, fieldText(model, column), column.alignment));
    // The footer is escaped like the titles, so a footer prints as literal text under its column.
    totals.objects.append(cell(x, width, kRowHeight, literal(column.footer), column.alignment));
    x += width;
  }
  // The summary band is added only when at least one column has a footer.
  const bool hasFooter = std::any_of(setup.columns.begin(), setup.columns.end(),
                                     [](const GridPrintColumn& column) { return !column.footer.isEmpty(); });
  Band footer{BandKind::PageFooter, kFooterHeight, {}};
  ReportObject left =
      cell(0, available / 2, kFooterHeight - 1, gridMacrosToReportText(setup.footerLeft), Qt::AlignLeft);
  ReportObject right = cell(available / 2, available / 2, kFooterHeight - 1,
                            gridMacrosToReportText(setup.footerRight), Qt::AlignRight);
  left.frame = right.frame = false;
  // Both footer texts start 1 mm below the band's top edge.
  left.y = right.y = 1;
  footer.objects = {left, right};
  if (setup.lineAboveFooter) {
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.width = available;
    line.height = 0;
    footer.objects.append(line);
  }
  report.bands = {header, titles, detail, footer};
  // Index 3 puts the totals after the detail band and before the page footer.
  if (hasFooter) report.bands.insert(3, totals);
  return report;
}

void GridPrinter::preview(const platform::DataSetModel& model, const GridPrintSetup& setup, QWidget* parent) {
  // The renderer gets no report variables, so only built-in names and fields expand.
  ReportRenderer renderer(buildTemplate(model, setup), &model, {});
  ReportPreview preview(renderer, setup.title, parent);
  openReportWindow(preview);
}

GridPrintSetup gridPrintSetup(const platform::DataGrid& grid, const QString& title) {
  GridPrintSetup setup;
  setup.title = title;
  const platform::DataSetModel* model = grid.model();
  if (!model) return setup;
  for (const platform::VisibleColumn& visible : grid.visibleColumns()) {
    GridPrintColumn column;
    column.column = visible.modelColumn;
    column.title = visible.title;
    column.width = visible.width;
    // Only the horizontal bits of the grid's alignment are kept. When there are none, the model's
    // alignment for the column is used.
    column.alignment = visible.alignment & Qt::AlignHorizontal_Mask;
    if (!column.alignment) column.alignment = modelAlignment(*model, visible.modelColumn);
    // The grid column's own display format wins; the model's format is the fallback.
    column.format = grid.column(visible.position).displayFormat;
    if (column.format.isEmpty()) column.format = model->displayFormat(visible.modelColumn);
    column.footer = visible.footer;
    setup.columns.append(column);
  }
  return setup;
}

void PrintGrid(platform::DataGrid& grid, const QString& title, QWidget* parent) {
  // A grid without a model prints nothing and opens no preview.
  if (!grid.model()) return;
  GridPrinter::preview(*grid.model(), gridPrintSetup(grid, title), parent);
}

}  // namespace report
