#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

namespace report {

// Lengths are millimetres; positions of objects are relative to their band's top-left corner.

enum class BandKind { Title, PageHeader, ColumnHeader, Detail, Summary, PageFooter };
enum class ObjectKind { Text, Line, Rect, Barcode, Picture };
enum class Symbology { Code128, Code39 };

struct FontSpec {
  QString family;  // empty: the report's CJK sans-serif face
  double pointSize = 10;
  bool bold = false;
  bool italic = false;
  bool operator==(const FontSpec&) const = default;
};

struct ReportObject {
  ObjectKind kind = ObjectKind::Text;
  double x = 0, y = 0, width = 30, height = 6;
  // Text: literal text with "[Field]", "[variable]", "[PAGE]", "[PAGES]", "[DATE]", "[LINE]",
  // "[SUM(Field)]", "[COUNT]"; a ":format" may follow the name. Barcode: the encoded value, same
  // syntax. Picture: the blob field's name.
  QString text;
  FontSpec font;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool frame = false;  // text: a box around it
  bool wordWrap = false;
  double penWidth = 0.2;  // line, rect and text frame
  Symbology symbology = Symbology::Code128;
  bool showBarcodeText = true;
  bool operator==(const ReportObject&) const = default;
};

struct Band {
  BandKind kind = BandKind::Detail;
  double height = 8;
  QList<ReportObject> objects;
  bool operator==(const Band&) const = default;
};

// Several labels across and down a page; each shown row fills one label with the detail band.
struct LabelLayout {
  int across = 1;
  int down = 1;
  double width = 60;
  double height = 30;
  double horizontalGap = 0;
  double verticalGap = 0;
  bool operator==(const LabelLayout&) const = default;
};

struct ReportTemplate {
  QPageSize::PageSizeId pageSize = QPageSize::A4;
  QSizeF customSize;  // millimetres, used when pageSize is Custom
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QMarginsF margins{10, 10, 10, 10};
  bool labels = false;
  LabelLayout label;
  QList<Band> bands;

  QPageLayout pageLayout() const;
  void setPageLayout(const QPageLayout& layout);
  // The band of a kind, or nullptr; a template holds each kind at most once.
  const Band* band(BandKind kind) const;
  Band* band(BandKind kind);
  bool operator==(const ReportTemplate&) const = default;
};

QString bandKindName(BandKind kind);
QString objectKindName(ObjectKind kind);

}  // namespace report
