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

void exportToSheetFile(const SheetExportRequest& request, QWidget* parent) {
  if (!request.model) return;
  QList<platform::ExportColumn> columns;
  for (const GridPrintColumn& column : request.columns) columns.append({column.column, column.title});
  platform::ExportRowsToXls(*request.model, request.rows, columns, request.title, parent);
}

SheetExportHook& exportHook() {
  static SheetExportHook hook = exportToSheetFile;
  return hook;
}

// "[Field]" and nothing else: a printed column.
QString soleField(const QString& text) {
  if (text.size() < 3 || !text.startsWith(QLatin1Char('[')) || !text.endsWith(QLatin1Char(']'))) return {};
  const QString inside = text.mid(1, text.size() - 2);
  if (inside.contains(QLatin1Char('[')) || inside.contains(QLatin1Char(']'))) return {};
  return inside.section(QLatin1Char(':'), 0, 0).trimmed();
}

QString columnTitle(const Band* header, const ReportObject& cell) {
  if (!header) return {};
  for (const ReportObject& candidate : header->objects)
    if (candidate.kind == ObjectKind::Text && candidate.x < cell.x + cell.width &&
        cell.x < candidate.x + candidate.width)
      return candidate.text;
  return {};
}

}  // namespace

ReportPreview::ReportPreview(ReportRenderer& renderer, const QString& title, QWidget* parent)
    : QDialog(parent), renderer_(renderer), title_(title), printer_(QPrinter::HighResolution) {
  setWindowTitle(title.isEmpty() ? QStringLiteral("打印预览") : QStringLiteral("打印预览 - %1").arg(title));
  printer_.setFullPage(true);
  printer_.setPageLayout(renderer_.pageLayout());
  view_ = new QPrintPreviewWidget(&printer_, this);
  view_->setObjectName(QStringLiteral("PreviewView"));
  connect(view_, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* printer) { renderer_.print(*printer); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  buildToolBar();
  layout->addWidget(view_);
  resize(900, 700);
  platform::fitToScreen(*this);
  view_->updatePreview();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolBar() {
  auto* bar = new QToolBar(this);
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
  for (int page = 0; page < renderer.pageCount(); ++page)
    for (const auto& placed : renderer.page(page))
      if (placed.position.row >= 0) request.rows.append(placed.position.row);
  request.model = renderer.model();
  if (!request.model) return request;
  QList<ReportObject> cells;
  for (const ReportObject& object : detail->objects)
    if (object.kind == ObjectKind::Text && request.model->columnOf(soleField(object.text)) >= 0)
      cells.append(object);
  std::stable_sort(cells.begin(), cells.end(),
                   [](const ReportObject& a, const ReportObject& b) { return a.x < b.x; });
  for (const ReportObject& cellObject : cells) {
    GridPrintColumn column;
    column.column = request.model->columnOf(soleField(cellObject.text));
    column.title = columnTitle(report.band(BandKind::ColumnHeader), cellObject);
    if (column.title.isEmpty()) column.title = request.model->displayLabel(column.column);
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
  if (dialog.exec() != QDialog::Accepted) return;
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
    platform::Prompt::inform(error.text(), QStringLiteral("提示"), platform::PromptIcon::Warning, this);
    return false;
  }
}

void ReportPreview::askAndSavePdf() {
  QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存为PDF"), title_,
                                              QStringLiteral("PDF 文件 (*.pdf)"));
  if (path.isEmpty()) return;
  if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QLatin1String(".pdf");
  saveAsPdf(path);
}

void ReportPreview::exportToSheet() {
  if (exportHook()) exportHook()(sheetExportRequest(renderer_, title_), this);
}

}  // namespace report
