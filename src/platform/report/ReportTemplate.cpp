/*
 * Converts the template's plain page fields to and from a QPageLayout, finds bands by kind, and
 * gives a name for each band and object kind.
 */
#include "platform/report/ReportTemplate.h"

namespace report {

QPageLayout ReportTemplate::pageLayout() const {
  // A custom size is taken exactly, so Qt does not snap it to a nearby standard paper size.
  const QPageSize size = pageSize == QPageSize::Custom
                             ? QPageSize(customSize, QPageSize::Millimeter, QString(), QPageSize::ExactMatch)
                             : QPageSize(pageSize);
  return QPageLayout(size, orientation, margins, QPageLayout::Millimeter);
}

void ReportTemplate::setPageLayout(const QPageLayout& layout) {
  pageSize = layout.pageSize().id();
  // A standard size leaves the stored custom size as it was, so switching back to custom restores
  // it.
  if (pageSize == QPageSize::Custom) customSize = layout.pageSize().size(QPageSize::Millimeter);
  orientation = layout.orientation();
  margins = layout.margins(QPageLayout::Millimeter);
}

// The first band of that kind wins; with no such band, both overloads return nullptr.
const Band* ReportTemplate::band(BandKind kind) const {
  for (const Band& candidate : bands)
    if (candidate.kind == kind) return &candidate;
  return nullptr;
}

Band* ReportTemplate::band(BandKind kind) {
  for (Band& candidate : bands)
    if (candidate.kind == kind) return &candidate;
  return nullptr;
}

QString bandKindName(BandKind kind) {
  switch (kind) {
    case BandKind::Title:
      return QStringLiteral("title");
    case BandKind::PageHeader:
      return QStringLiteral("pageHeader");
    case BandKind::ColumnHeader:
      return QStringLiteral("columnHeader");
    case BandKind::Detail:
      return QStringLiteral("detail");
    case BandKind::Summary:
      return QStringLiteral("summary");
    case BandKind::PageFooter:
      return QStringLiteral("pageFooter");
  }
  // Reached only for a value outside the enum, which gives an empty string.
  return {};
}

QString objectKindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Text:
      return QStringLiteral("text");
    case ObjectKind::Line:
      return QStringLiteral("line");
    case ObjectKind::Rect:
      return QStringLiteral("rect");
    case ObjectKind::Barcode:
      return QStringLiteral("barcode");
    case ObjectKind::Picture:
      return QStringLiteral("picture");
  }
  return {};
}

}  // namespace report
