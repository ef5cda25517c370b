/*
 * Shows a report in a modal preview dialog with zoom, page setup, printing, PDF saving and
 * spreadsheet export. The preview widget asks the renderer to paint each time it refreshes, and
 * page setup passes the new layout back to the renderer before refreshing. Export goes through a
 * replaceable process-wide hook. sheetExportRequest() rebuilds a sheet from the renderer's placed
 * pages and template: the rows actually printed, detail cells that are a single field, their
 * column-header titles, the heading texts and the summary texts under each column.
 */
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/model/DataSetModel.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRenderer.h"
#include "platform/sheet/ExportGridToXls.h"
#include "platform/widgets/ScreenFit.h"

namespace report {

namespace {

// footers.value(index) returns an invalid QVariant for a column without a footer.
void exportToSheetFile(const SheetExportRequest& request, QWidget* parent) {
  if (!request.model) return;
  QList<platform::ExportColumn> columns;
  for (int index = 0; index < request.columns.size(); ++index)
    columns.append(
        {request.columns[index].column, request.columns[index].title, request.footers.value(index)});
  platform::ExportRowsToXls(*request.model, request.rows, columns, request.headings, request.title, parent);
}

// Holds the default exporter until setSheetExportHook replaces it. An empty hook hides the export
// action.
SheetExportHook& exportHook() {
  static SheetExportHook hook = exportToSheetFile;
  return hook;
}

// "[Field]" and nothing else: a printed column.
QString soleField(const QString& text) {
  // For example, "[Price:0.00]" gives "Price" and "[SUM(Price)]" gives "SUM(Price)". "[]" and "[A]
  // and [B]" give empty text, the latter because of its inner brackets.
  if (text.size() < 3 || !text.startsWith(QLatin1Char('[')) || !text.endsWith(QLatin1Char(']'))) return {};
  const QString inside = text.mid(1, text.size() - 2);
  if (inside.contains(QLatin1Char('[')) || inside.contains(QLatin1Char(']'))) return {};
  return inside.section(QLatin1Char(':'), 0, 0).trimmed();
}

double overlap(const ReportObject& a, const ReportObject& b) {
  // Negative when the boxes are apart and zero when they touch. For example, spans 0–20 and 15–40
  // overlap by 5.
  return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
}

// The text object of a band that lies over a detail cell: the one sharing most of its width
// (neighbouring boxes drawn edge to edge touch it too); nullptr when none overlaps it.
const ReportObject* objectOver(const Band* band, const ReportObject& cell) {
  if (!band) return nullptr;
  const ReportObject* best = nullptr;
  double bestOverlap = 0;
  for (const ReportObject& candidate : band->objects)
    if (candidate.kind == ObjectKind::Text && overlap(candidate, cell) > bestOverlap) {
      best = &candidate;
      bestOverlap = overlap(candidate, cell);
    }
  return best;
}

// A column title as the spreadsheet holds it: a title broken over two lines is one.
QString columnTitle(const ReportRenderer& renderer, const ReportObject* header) {
  if (!header) return {};
  // The header text is expanded, so field and variable names in it resolve.
  return renderer.expand(header->text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).trimmed();
}

// The texts above the columns that say what the report is: its title band and page header,
// top to bottom, without page numbers, which mean nothing in one sheet.
QStringList headingsOf(const ReportRenderer& renderer) {
  QList<ReportObject> texts;
  for (const BandKind kind : {BandKind::Title, BandKind::PageHeader})
    if (const Band* band = renderer.reportTemplate().band(kind))
      for (const ReportObject& object : band->objects)
        if (object.kind == ObjectKind::Text && !object.text.contains(QLatin1String("[PAGE")))
          texts.append(object);
  // The sort is stable, so title-band texts stay ahead of page-header texts that have the same y.
  std::stable_sort(texts.begin(), texts.end(),
                   [](const ReportObject& a, const ReportObject& b) { return a.y < b.y; });
  QStringList headings;
  for (const ReportObject& object : texts) {
    const QString text = renderer.expand(object.text).trimmed();
    if (!text.isEmpty()) headings.append(text);
  }
  return headings;
}

// What the summary prints under each exported cell: a text spanning several columns goes
// under the first whose middle it covers. A lone sum or count is kept as a number.
QList<QVariant> footersOf(const ReportRenderer& renderer, const QList<ReportObject>& cells) {
  // One slot per exported cell, left null where the summary prints nothing.
  QList<QVariant> footers(cells.size());
  const Band* summary = renderer.reportTemplate().band(BandKind::Summary);
  if (!summary) return footers;
  for (const ReportObject& object : summary->objects) {
    if (object.kind != ObjectKind::Text || object.text.trimmed().isEmpty()) continue;
    int under = -1;
    for (int index = 0; index < cells.size() && under < 0; ++index) {
      const double middle = cells[index].x + cells[index].width / 2;
      // For example, cells spanning 0–20 and 20–50 have middles 10 and 35. A summary text from 5
      // to 60 covers both and goes under the first.
      if (object.x <= middle && middle < object.x + object.width) under = index;
    }
    if (under < 0) continue;
    const QString name = soleField(object.text);
    QVariant value;
    // A lone sum or count is expanded again without its format. When the result reads as a number
    // it is stored as a double, so the sheet holds a figure.
    if (name.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive) || name == QLatin1String("COUNT")) {
      bool number = false;
      const double figure = renderer.expand(QLatin1Char('[') + name + QLatin1Char(']')).toDouble(&number);
      if (number) value = figure;
    }
    if (!value.isValid()) value = renderer.expand(object.text);
    // A second text under the same cell is joined to the first with a space, turning the slot into
    // text.
    if (footers[under].isNull())
      footers[under] = value;
    else
      footers[under] = footers[under].toString() + QLatin1Char(' ') + value.toString();
  }
  return footers;
}

}  // namespace

ReportPreview::ReportPreview(ReportRenderer& renderer, const QString& title, QWidget* parent)
    : QDialog(parent), renderer_(renderer), title_(title), printer_(QPrinter::HighResolution) {
  setWindowTitle(title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - %1").arg(title));
  // Full-page mode puts the painting origin at the paper's corner instead of the printable area.
  printer_.setFullPage(true);
  printer_.setPageLayout(renderer_.pageLayout());
  view_ = new QPrintPreviewWidget(&printer_, this);
  view_->setObjectName(QStringLiteral("PreviewView"));
  // The renderer repaints every page each time the preview refreshes.
  connect(view_, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* printer) { renderer_.print(*printer); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The toolbar is added to the layout before the view, so it sits above the pages.
  buildToolBar();
  layout->addWidget(view_);
  resize(900, 700);
  platform::fitToScreen(*this);
  view_->updatePreview();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolBar() {
  auto* bar = new QToolBar(this);
  // Each action gets an object name so it can be found by name.
  auto add = [&](const QString& name, const QString& text, auto slot) {
    QAction* action = bar->addAction(text, this, slot);
    action->setObjectName(name);
    return action;
  };
  add(QStringLiteral("ZoomInAction"), QStringLiteral("放大"), [this] { view_->zoomIn(); });
  add(QStringLiteral("ZoomOutAction"), QStringLiteral("缩小"), [this] { view_->zoomOut(); });
  add(QStringLiteral("FitPageAction"), QStringLiteral("整页"), [this] { view_->fitInView(); });
  add(QStringLiteral("FitWidthAction"), QStringLiteral("页宽"), [this] { view_->fitToWidth(); });
  bar->addSeparator();
  add(QStringLiteral("PageSetupAction"), QStringLiteral("页面设置"), [this] { pageSetup(); });
  add(QStringLiteral("PrintAction"), QStringLiteral("打印"), [this] { printReport(); });
  add(QStringLiteral("SavePdfAction"), QStringLiteral("保存为PDF"), [this] { askAndSavePdf(); });
  QAction* sheet =
      add(QStringLiteral("ExportSheetAction"), QStringLiteral("导出到电子表格"), [this] { exportToSheet(); });
  // The hook is read once here, so a hook set later does not change the actions of an open dialog.
  sheet->setVisible(static_cast<bool>(exportHook()));
  bar->addSeparator();
  add(QStringLiteral("CloseAction"), QStringLiteral("关闭"), [this] { reject(); });
  layout()->addWidget(bar);
}

void ReportPreview::setSheetExportHook(SheetExportHook hook) {
  exportHook() = std::move(hook);
}

SheetExportRequest ReportPreview::sheetExportRequest(const ReportRenderer& renderer, const QString& title) {
  SheetExportRequest request;
  request.title = title;
  const ReportTemplate& report = renderer.reportTemplate();
  const Band* detail = report.band(BandKind::Detail);
  if (!detail) return request;
  // Only placed items with a model row count, taken in page order, so the sheet holds just the
  // rows the report prints.
  for (int page = 0; page < renderer.pageCount(); ++page)
    for (const auto& placed : renderer.page(page))
      if (placed.position.row >= 0) request.rows.append(placed.position.row);
  request.model = renderer.model();
  if (!request.model) return request;
  QList<ReportObject> cells;
  for (const ReportObject& object : detail->objects)
    if (object.kind == ObjectKind::Text && request.model->columnOf(soleField(object.text)) >= 0)
      cells.append(object);
  // Sorting by x puts the sheet's columns in left-to-right print order.
  std::stable_sort(cells.begin(), cells.end(),
                   [](const ReportObject& a, const ReportObject& b) { return a.x < b.x; });
  request.headings = headingsOf(renderer);
  request.footers = footersOf(renderer, cells);
  for (const ReportObject& cellObject : cells) {
    GridPrintColumn column;
    column.column = request.model->columnOf(soleField(cellObject.text));
    // The title comes from the column-header object that overlaps the cell most. The model's label
    // is used when there is none, or when it expands to empty text.
    column.title = columnTitle(renderer, objectOver(report.band(BandKind::ColumnHeader), cellObject));
    if (column.title.isEmpty()) column.title = request.model->displayLabel(column.column);
    // Converts millimetres back to 96-DPI pixels, the inverse of GridPrinter's scale: 25.4 mm
    // gives 96.
    column.width = qRound(cellObject.width * 96 / 25.4);
    column.alignment = cellObject.alignment & Qt::AlignHorizontal_Mask;
    request.columns.append(column);
  }
  return request;
}

int ReportPreview::pageCount() const {
  return renderer_.pageCount();
}

void ReportPreview::pageSetup() {
  QPageSetupDialog dialog(&printer_, this);
  // A cancelled dialog leaves both the renderer and the preview untouched.
  if (dialog.exec() != QDialog::Accepted) return;
  // The renderer takes the new layout before the refresh, so the pages are laid out again on the
  // new paper.
  renderer_.setPageLayout(printer_.pageLayout());
  view_->updatePreview();
}

void ReportPreview::printReport() {
  QPrintDialog dialog(&printer_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  renderer_.print(printer_);
}

bool ReportPreview::saveAsPdf(const QString& path) {
  try {
    renderer_.writePdf(path);
    return true;
  } catch (const ReportError& error) {
    // A failed write shows the ReportError's text to the operator and reports false to the caller.
    platform::Prompt::inform(error.text(), QStringLiteral("提示"), platform::PromptIcon::Warning, this);
    return false;
  }
}

void ReportPreview::askAndSavePdf() {
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存为PDF"), title_,
                                              QStringLiteral("PDF 文件 (*.pdf)"));
  if (path.isEmpty()) return;
  // ".pdf" is appended only when the chosen name lacks it, whatever its case.
  if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QLatin1String(".pdf");
  saveAsPdf(path);
}

void ReportPreview::exportToSheet() {
  // The request is built only when a hook is set.
  if (exportHook()) exportHook()(sheetExportRequest(renderer_, title_), this);
}

}  // namespace report
