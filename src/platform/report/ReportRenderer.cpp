/*
 * Turns a template and a model's rows into pages of placed bands, and then paints those pages onto
 * any painter. Layout happens at construction and again on each page-setup change. layout() fills
 * pages_ either as a grid of labels or as a flow of title, header, detail, summary and footer
 * bands, then stamps each placed band with its page number and the page count. paintPage scales
 * the millimetre positions by the device's DPI and paints each band's objects, expanding their
 * text through text_. renderPage, writePdf and print all go through paintPage, so an image, a PDF
 * and a printout share one layout.
 */
#include "platform/report/ReportRenderer.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include "platform/db/DatabaseFiles.h"
#include "platform/model/DataSetModel.h"
#include "platform/report/BarcodePainter.h"
#include "platform/report/PictureBlob.h"
#include "platform/report/ReportError.h"

namespace report {

namespace {

// A null model gives no rows, and so, after layout(), a single empty page.
QList<int> allRows(const platform::DataSetModel* model) {
  QList<int> rows;
  const int count = model ? model->rowCount() : 0;
  rows.reserve(count);
  for (int row = 0; row < count; ++row) rows.append(row);
  return rows;
}

// An empty family falls back to the default report face; size, bold and italic come straight from
// the spec.
QFont reportFont(const FontSpec& definition) {
  QFont font(definition.family.isEmpty() ? defaultReportFontFamily() : definition.family);
  font.setPointSizeF(definition.pointSize);
  font.setBold(definition.bold);
  font.setItalic(definition.italic);
  // Shaped Latin runs take alternate digit glyphs that the PDF's text layer cannot map back.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

}  // namespace

// Its PDF text layer maps every ideograph back to itself; Noto CJK shares glyphs with the
// radicals, so copied text would read 工 as ⼯.
QString defaultReportFontFamily() {
  return QStringLiteral("WenQuanYi Zen Hei");
}

ReportRenderer::ReportRenderer(ReportTemplate report, const platform::DataSetModel* model,
                               VariableProvider variables, std::optional<QList<int>> rows)
    : report_(std::move(report)),
      model_(model),
      rows_(rows ? *rows : allRows(model)),
      text_(model, rows_, std::move(variables)) {
  // Pages are laid out once here; painting later only reads pages_.
  layout();
}

void ReportRenderer::setPageLayout(const QPageLayout& layout) {
  report_.setPageLayout(layout);
  // The parameter shadows the member function, hence this->. A new paper size or new margins move
  // every band, so the whole layout is redone.
  this->layout();
}

void ReportRenderer::layout() {
  pages_.clear();
  if (report_.labels)
    layoutLabels();
  else
    layoutBands();
  // At least one page always exists, so page(0) and the preview have something to show even with
  // no rows.
  if (pages_.isEmpty()) pages_.append(QList<PlacedBand>());
  // Page numbers are stamped only after every page exists, since the page count is not known until
  // then.
  for (int index = 0; index < pages_.size(); ++index)
    for (PlacedBand& placed : pages_[index]) {
      placed.position.page = index + 1;
      placed.position.pageCount = static_cast<int>(pages_.size());
    }
}

void ReportRenderer::layoutLabels() {
  const Band* detail = report_.band(BandKind::Detail);
  const LabelLayout& label = report_.label;
  const int perPage = label.across * label.down;
  for (int line = 0; line < rows_.size(); ++line) {
    const int slot = line % perPage;
    if (slot == 0) pages_.append(QList<PlacedBand>());
    // Without a detail band the pages are still counted, but they stay empty.
    if (!detail) continue;
    const QPointF origin(report_.margins.left() + (slot % label.across) * (label.width + label.horizontalGap),
                         report_.margins.top() + (slot / label.across) * (label.height + label.verticalGap));
    pages_.last().append({detail, origin, QSizeF(label.width, label.height), {rows_[line], line + 1}});
  }
}

void ReportRenderer::layoutBands() {
  const QSizeF paper = report_.pageLayout().fullRect(QPageLayout::Millimeter).size();
  const double left = report_.margins.left();
  const double width = paper.width() - report_.margins.left() - report_.margins.right();
  const Band* title = report_.band(BandKind::Title);
  const Band* pageHeader = report_.band(BandKind::PageHeader);
  const Band* columnHeader = report_.band(BandKind::ColumnHeader);
  const Band* detail = report_.band(BandKind::Detail);
  const Band* summary = report_.band(BandKind::Summary);
  const Band* pageFooter = report_.band(BandKind::PageFooter);
  // Detail and summary bands must end above this line, and the page footer is pinned to it. For
  // example, A4 with 10 mm margins and an 8 mm footer gives 297 − 10 − 8 = 279 mm.
  const double bottom = paper.height() - report_.margins.bottom() - (pageFooter ? pageFooter->height : 0);
  double y = 0;
  bool pageHasContent = false;

  auto place = [&](const Band* band, PrintPosition position = {}) {
    pages_.last().append({band, QPointF(left, y), QSizeF(width, band->height), position});
    y += band->height;
  };
  // Closes the previous page with its footer, then opens the next page and repeats the page and
  // column headers on it; the title goes only on the first page.
  auto startPage = [&] {
    if (!pages_.isEmpty() && pageFooter)
      pages_.last().append({pageFooter, QPointF(left, bottom), QSizeF(width, pageFooter->height), {}});
    pages_.append(QList<PlacedBand>());
    y = report_.margins.top();
    pageHasContent = false;
    if (pages_.size() == 1 && title) place(title);
    if (pageHeader) place(pageHeader);
    if (columnHeader) place(columnHeader);
  };
  // A band taller than a whole page is printed (clipped) rather than looping over empty pages.
  auto ensureRoom = [&](double height) {
    // Headers placed by startPage do not count as content, so a band that overflows right under
    // them stays on that page. The 1e-6 absorbs rounding in summed heights.
    if (y + height > bottom + 1e-6 && pageHasContent) startPage();
    pageHasContent = true;
  };

  startPage();
  if (detail)
    for (int line = 0; line < rows_.size(); ++line) {
      ensureRoom(detail->height);
      place(detail, {rows_[line], line + 1});
    }
  if (summary) {
    ensureRoom(summary->height);
    place(summary);
  }
  // The last page gets its footer here, because startPage only adds one when it opens a following
  // page.
  if (pageFooter)
    pages_.last().append({pageFooter, QPointF(left, bottom), QSizeF(width, pageFooter->height), {}});
}

void ReportRenderer::paintPage(QPainter& painter, int index) const {
  // Device units per millimetre: 300 dpi gives 300 / 25.4 ≈ 11.81.
  const double scaleX = painter.device()->logicalDpiX() / 25.4;
  const double scaleY = painter.device()->logicalDpiY() / 25.4;
  for (const PlacedBand& placed : pages_.at(index)) paintBand(painter, placed, scaleX, scaleY);
}

void ReportRenderer::paintBand(QPainter& painter, const PlacedBand& placed, double scaleX,
                               double scaleY) const {
  // save/restore keeps this band's clip from limiting the next band.
  painter.save();
  const QRectF area(placed.origin.x() * scaleX, placed.origin.y() * scaleY, placed.size.width() * scaleX,
                    placed.size.height() * scaleY);
  // Objects that extend past their band are cut off at its edge.
  painter.setClipRect(area);
  for (const ReportObject& object : placed.band->objects) {
    const QRectF rect(area.left() + object.x * scaleX, area.top() + object.y * scaleY, object.width * scaleX,
                      object.height * scaleY);
    paintObject(painter, object, rect, placed, scaleY);
  }
  painter.restore();
}

void ReportRenderer::paintObject(QPainter& painter, const ReportObject& object, const QRectF& rect,
                                 const PlacedBand& placed, double scaleY) const {
  QPen pen(Qt::black);
  // The pen is at least one device unit wide, so a 0.2 mm pen at 72 dpi (about 0.57 units) still
  // shows.
  pen.setWidthF(std::max(object.penWidth * scaleY, 1.0));
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  switch (object.kind) {
    case ObjectKind::Text: {
      if (object.frame) painter.drawRect(rect);
      painter.setFont(reportFont(object.font));
      const int flags = static_cast<int>(object.alignment) | (object.wordWrap ? Qt::TextWordWrap : 0);
      // Half a millimetre keeps text off the left and right edges of its frame.
      const double inset = 0.5 * scaleY;
      painter.drawText(rect.adjusted(inset, 0, -inset, 0), flags, text_.expand(object.text, placed.position));
      break;
    }
    case ObjectKind::Line:
      painter.drawLine(rect.topLeft(), rect.bottomRight());
      break;
    case ObjectKind::Rect:
      painter.drawRect(rect);
      break;
    case ObjectKind::Barcode:
      BarcodePainter::paint(painter, rect, object.symbology, text_.expand(object.text, placed.position),
                            object.showBarcodeText, reportFont(object.font));
      break;
    case ObjectKind::Picture: {
      const QImage image =
          PictureBlob::decode(text_.fieldValue(object.text, placed.position.row).toByteArray());
      // An empty or undecodable blob leaves the area blank.
      if (image.isNull()) break;
      // The image is fitted and centred. A 400×200 image in a 100×100 area becomes 100×50, placed
      // 25 down from the top.
      const QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
      const QRectF target(rect.center().x() - fitted.width() / 2, rect.center().y() - fitted.height() / 2,
                          fitted.width(), fitted.height());
      painter.drawImage(target, image);
      break;
    }
  }
}

QImage ReportRenderer::renderPage(int index, int dotsPerInch) const {
  const QSizeF paper = report_.pageLayout().fullRect(QPageLayout::Millimeter).size();
  // A4 at 72 dpi gives 210 / 25.4 × 72 ≈ 595 by 842 pixels.
  QImage image(qRound(paper.width() / 25.4 * dotsPerInch), qRound(paper.height() / 25.4 * dotsPerInch),
               QImage::Format_RGB32);
  // Setting the resolution makes the image report the requested DPI, which paintPage reads to
  // scale. 72 dpi gives about 2835 dots per metre.
  const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  // An RGB32 image starts uninitialised, so the paper is filled white first.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paintPage(painter, index);
  return image;
}

void ReportRenderer::writePdf(const QString& path) const {
  // This check runs before anything is opened, so a refused path is never touched.
  if (db::DatabaseFiles::names(path)) throw ReportError(db::DatabaseFiles::refusal());
  const QString failure = QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path));
  // Written aside and put in place only when whole: a failure leaves a file there untouched.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw ReportError(failure);
  QPdfWriter writer(&file);
  writer.setResolution(300);
  QPageLayout layout = report_.pageLayout();
  // Zero margins put the painter's origin at the paper's corner, which is where paintPage measures
  // from.
  layout.setMargins(QMarginsF());
  layout.setMinimumMargins(QMarginsF());
  writer.setPageLayout(layout);
  QPainter painter;
  if (!painter.begin(&writer)) throw ReportError(failure);
  for (int index = 0; index < pageCount(); ++index) {
    if (index > 0) writer.newPage();
    paintPage(painter, index);
  }
  if (!painter.end() || !file.commit()) throw ReportError(failure);
}

void ReportRenderer::print(QPrinter& printer) const {
  printer.setFullPage(true);
  QPainter painter;
  // A printer that cannot start painting is left as it is, with no error.
  if (!painter.begin(&printer)) return;
  for (int index = 0; index < pageCount(); ++index) {
    if (index > 0) printer.newPage();
    paintPage(painter, index);
  }
  painter.end();
}

}  // namespace report
