#include "platform/report/GridPrinter.h"

#include "platform/model/DataSetModel.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRenderer.h"

namespace report {

namespace {

constexpr double kMillimetresPerPixel = 25.4 / 96;
constexpr double kHeaderHeight = 12;
constexpr double kColumnHeaderHeight = 7;
constexpr double kRowHeight = 6;
constexpr double kFooterHeight = 8;

QString literal(const QString& text) {
  return QString(text).replace(QLatin1Char('['), QLatin1String("[["));
}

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

}  // namespace

QString gridMacrosToReportText(const QString& text) {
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
  if (total > printableWidth(report.pageLayout())) report.orientation = QPageLayout::Landscape;
  const double available = printableWidth(report.pageLayout());
  const double shrink = total > available ? available / total : 1.0;

  Band header{BandKind::PageHeader, kHeaderHeight, {}};
  ReportObject title = cell(0, available, kHeaderHeight - 2, literal(setup.title), Qt::AlignHCenter);
  title.frame = false;
  title.font = FontSpec{QString(), 14, true, false};
  header.objects.append(title);
  Band titles{BandKind::ColumnHeader, kColumnHeaderHeight, {}};
  Band detail{BandKind::Detail, kRowHeight, {}};
  double x = 0;
  for (const GridPrintColumn& column : setup.columns) {
    const double width = column.width * kMillimetresPerPixel * shrink;
    ReportObject columnTitle = cell(x, width, kColumnHeaderHeight, literal(column.title), Qt::AlignHCenter);
    columnTitle.font.bold = true;
    titles.objects.append(columnTitle);
    detail.objects.append(cell(x, width, kRowHeight,
                               QLatin1Char('[') + model.fieldName(column.column) + QLatin1Char(']'),
                               column.alignment));
    x += width;
  }
  Band footer{BandKind::PageFooter, kFooterHeight, {}};
  ReportObject left =
      cell(0, available / 2, kFooterHeight - 1, gridMacrosToReportText(setup.footerLeft), Qt::AlignLeft);
  ReportObject right = cell(available / 2, available / 2, kFooterHeight - 1,
                            gridMacrosToReportText(setup.footerRight), Qt::AlignRight);
  left.frame = right.frame = false;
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
  return report;
}

void GridPrinter::preview(const platform::DataSetModel& model, const GridPrintSetup& setup, QWidget* parent) {
  ReportRenderer renderer(buildTemplate(model, setup), &model, {});
  ReportPreview preview(renderer, setup.title, parent);
  openReportWindow(preview);
}

}  // namespace report
