/*
 * Encodes a text as a Code 39 or Code 128 barcode with zint's vector output and paints the
 * resulting rectangles with QPainter. encode() does the zint work and returns bar positions in
 * modules. paint() calls it, scales the symbol plus a quiet zone on each side to the rectangle's
 * width, and draws the bars with the value optionally printed below. When encoding yields no bars,
 * paint() prints the value alone instead.
 */
#include "platform/report/BarcodePainter.h"

#include <zint.h>

#include <QFontMetricsF>
#include <QPainter>

namespace report {

namespace {

// Width of blank space kept on each side of the symbol, counted in modules.
constexpr double kQuietModules = 10;

// Owns one zint symbol and frees it on every return path of encode.
struct SymbolGuard {
  zint_symbol* symbol = ZBarcode_Create();
  ~SymbolGuard() { ZBarcode_Delete(symbol); }
};

}  // namespace

BarcodePainter::Bars BarcodePainter::encode(Symbology symbology, const QString& value) {
  Bars result;
  // An empty value returns empty bars with no error text.
  if (value.isEmpty()) return result;
  SymbolGuard guard;
  zint_symbol* symbol = guard.symbol;
  symbol->symbology = symbology == Symbology::Code39 ? BARCODE_CODE39 : BARCODE_CODE128;
  symbol->input_mode = UNICODE_MODE;
  // zint's own human-readable text is turned off because paint draws the value itself.
  symbol->show_hrt = 0;
  const QByteArray data = value.toUtf8();
  const int status = ZBarcode_Encode_and_Buffer_Vector(
      symbol, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<int>(data.size()), 0);
  // Below ZINT_ERROR zint only warns and still produces bars. At or above it, or without vector
  // output, the bars stay empty and zint's message is kept.
  if (status >= ZINT_ERROR || !symbol->vector) {
    result.error = QString::fromUtf8(symbol->errtxt);
    return result;
  }
  // The symbol's total width shares one unit, the module, with every rectangle's x and width.
  result.modules = symbol->vector->width;
  for (const zint_vector_rect* rect = symbol->vector->rectangles; rect; rect = rect->next)
    result.bars.append({rect->x, rect->width});
  return result;
}

bool BarcodePainter::paint(QPainter& painter, const QRectF& rect, Symbology symbology, const QString& value,
                           bool showText, const QFont& font) {
  const Bars encoded = encode(symbology, value);
  painter.save();
  painter.setFont(font);
  // Space for a text line is measured only when text will be drawn: either below the bars or as
  // the fallback.
  const double textHeight =
      showText || encoded.bars.isEmpty() ? QFontMetricsF(font, painter.device()).height() : 0;
  if (encoded.bars.isEmpty()) {
    painter.drawText(rect, Qt::AlignCenter, value);
    painter.restore();
    return false;
  }
  // For example, a 60-module symbol in an 80-unit rectangle gives 80 / (60 + 2 × 10) = 1 unit per
  // module.
  const double module = rect.width() / (encoded.modules + 2 * kQuietModules);
  // The bars always keep at least half the rectangle's height, even when the font is taller than
  // the other half.
  const double barHeight = std::max(rect.height() - textHeight, rect.height() / 2);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (const auto& [start, width] : encoded.bars)
    painter.drawRect(
        QRectF(rect.left() + (kQuietModules + start) * module, rect.top(), width * module, barHeight));
  if (showText) {
    painter.setPen(Qt::black);
    painter.drawText(QRectF(rect.left(), rect.top() + barHeight, rect.width(), rect.height() - barHeight),
                     Qt::AlignHCenter | Qt::AlignTop, value);
  }
  painter.restore();
  return true;
}

}  // namespace report
