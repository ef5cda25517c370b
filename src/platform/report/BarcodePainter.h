#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

#include "platform/report/ReportTemplate.h"

class QPainter;

namespace report {

// Linear barcodes encoded by zint and drawn as filled bars, so they stay sharp at any resolution.
class BarcodePainter {
 public:
  // The bars as (start, width) in modules, with the symbol's total width; empty when zint refuses
  // the value (for example Chinese text in Code 39).
  struct Bars {
    QList<QPair<double, double>> bars;
    double modules = 0;
    QString error;
  };
  static Bars encode(Symbology symbology, const QString& value);

  // Draws the bars over the rectangle (device units) with a quiet zone on both sides and, when
  // asked, the value below them. Returns false (and draws the value alone) when it cannot encode.
  static bool paint(QPainter& painter, const QRectF& rect, Symbology symbology, const QString& value,
                    bool showText, const QFont& font);
};

}  // namespace report
