#pragma once

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPointF>
#include <QString>

#include "platform/report/FieldText.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportVariables.h"

class QPainter;
class QPrinter;

namespace platform {
class DataSetModel;
}

namespace report {

// Lays a template out over a model's rows as they stand (view order, filter, pending rows) and
// paints the pages on any device. The model must outlive the renderer.
class ReportRenderer {
 public:
  // A band printed at a place on a page (millimetres from the page's top-left corner).
  struct PlacedBand {
    const Band* band = nullptr;
    QPointF origin;
    QSizeF size;
    PrintPosition position;
  };

  // rows: the model rows to print, in order; empty optional prints every shown row.
  ReportRenderer(ReportTemplate report, const platform::DataSetModel* model, VariableProvider variables,
                 std::optional<QList<int>> rows = std::nullopt);

  const ReportTemplate& reportTemplate() const { return report_; }
  const platform::DataSetModel* model() const { return model_; }
  // Page setup chosen in the preview; the template's own page when never set.
  void setPageLayout(const QPageLayout& layout);
  QPageLayout pageLayout() const { return report_.pageLayout(); }

  // A template text as it prints at a place (outside the rows: the first page's).
  QString expand(const QString& text, const PrintPosition& at = {}) const { return text_.expand(text, at); }

  int pageCount() const { return static_cast<int>(pages_.size()); }
  const QList<PlacedBand>& page(int index) const { return pages_.at(index); }

  // Paints one page (0-based) in device units of the painter's device, from its top-left corner.
  void paintPage(QPainter& painter, int index) const;
  QImage renderPage(int index, int dotsPerInch) const;
  // Throw ReportError naming the file when it cannot be written.
  void writePdf(const QString& path) const;
  // Every page on a printer (or the preview's printer), which is switched to full-page mode.
  void print(QPrinter& printer) const;

 private:
  void layout();
  void layoutBands();
  void layoutLabels();
  void paintBand(QPainter& painter, const PlacedBand& placed, double scaleX, double scaleY) const;
  void paintObject(QPainter& painter, const ReportObject& object, const QRectF& rect,
                   const PlacedBand& placed, double scaleY) const;

  ReportTemplate report_;
  const platform::DataSetModel* model_;
  QList<int> rows_;
  FieldText text_;
  QList<QList<PlacedBand>> pages_;
};

// The CJK sans-serif face every report text uses unless its object names another.
QString defaultReportFontFamily();

}  // namespace report
