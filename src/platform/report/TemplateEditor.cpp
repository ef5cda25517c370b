/*
 * Holds a ReportTemplate and its file path and applies each designer edit straight to the
 * template, setting modified_ only when something actually changed. Bands are addressed by kind,
 * and objects by kind plus an index into that band's object list. The mutators ignore a missing
 * band or an out-of-range index, and object() returns nullptr for them. save() hands the whole
 * template to TemplateFile.
 */
#include "platform/report/TemplateEditor.h"

#include "platform/report/TemplateFile.h"

namespace report {

TemplateEditor::TemplateEditor(ReportTemplate report, QString path)
    : report_(std::move(report)), path_(std::move(path)) {}

void TemplateEditor::setPage(QPageSize::PageSizeId size, const QSizeF& customSize,
                             QPageLayout::Orientation orientation, const QMarginsF& margins) {
  report_.pageSize = size;
  // A custom size is kept only for QPageSize::Custom; any other id clears it, so serialize, which
  // writes width and height only for Custom, never meets a stale one.
  report_.customSize = size == QPageSize::Custom ? customSize : QSizeF();
  report_.orientation = orientation;
  report_.margins = margins;
  modified_ = true;
}

void TemplateEditor::setLabels(bool labels, const LabelLayout& layout) {
  report_.labels = labels;
  report_.label = layout;
  modified_ = true;
}

bool TemplateEditor::addBand(BandKind kind) {
  // One band per kind: a kind already present returns false and leaves the modified flag alone.
  if (report_.band(kind)) return false;
  // Inserts before the first band whose kind compares greater, so the list stays sorted by
  // BandKind value however the calls are ordered.
  auto position = std::find_if(report_.bands.begin(), report_.bands.end(),
                               [kind](const Band& band) { return band.kind > kind; });
  // A new Title band starts 15 high and every other kind 8, always with no objects.
  report_.bands.insert(position, Band{kind, kind == BandKind::Title ? 15.0 : 8.0, {}});
  modified_ = true;
  return true;
}

void TemplateEditor::removeBand(BandKind kind) {
  // removeIf returns the number removed, so the flag is set only when a band really went; |= keeps
  // an earlier modification.
  modified_ |= report_.bands.removeIf([kind](const Band& band) { return band.kind == kind; }) > 0;
}

void TemplateEditor::setBandHeight(BandKind kind, double height) {
  if (Band* band = report_.band(kind)) {
    band->height = height;
    modified_ = true;
  }
}

int TemplateEditor::addObject(BandKind bandKind, ObjectKind kind) {
  Band* band = report_.band(bandKind);
  if (!band) return -1;
  ReportObject object;
  object.kind = kind;
  // Per-kind starting geometry and text; fields not set here keep ReportObject's defaults, and a
  // Line starts with height 0.
  switch (kind) {
    case ObjectKind::Text:
      object.text = QStringLiteral("文本");
      break;
    case ObjectKind::Line:
      object.width = 40;
      object.height = 0;
      break;
    case ObjectKind::Rect:
      object.height = 15;
      break;
    case ObjectKind::Barcode:
      object.width = 50;
      object.height = 15;
      object.text = QStringLiteral("[BarCode]");
      object.font.pointSize = 8;
      break;
    case ObjectKind::Picture:
      object.width = 25;
      object.height = 30;
      object.text = QStringLiteral("Photo");
      break;
  }
  band->objects.append(object);
  modified_ = true;
  // The object was appended, so its index is the last one.
  return static_cast<int>(band->objects.size()) - 1;
}

void TemplateEditor::removeObject(BandKind bandKind, int index) {
  Band* band = report_.band(bandKind);
  if (!band || index < 0 || index >= band->objects.size()) return;
  band->objects.removeAt(index);
  modified_ = true;
}

void TemplateEditor::setObject(BandKind bandKind, int index, const ReportObject& object) {
  Band* band = report_.band(bandKind);
  if (!band || index < 0 || index >= band->objects.size()) return;
  band->objects[index] = object;
  modified_ = true;
}

// The pointer aims into the band's object list, so a later add or remove on that band can leave it
// dangling.
const ReportObject* TemplateEditor::object(BandKind bandKind, int index) const {
  const Band* band = report_.band(bandKind);
  if (!band || index < 0 || index >= band->objects.size()) return nullptr;
  return &band->objects.at(index);
}

void TemplateEditor::save() {
  // TemplateFile::save throws on failure, which skips the next line and leaves modified_ true.
  TemplateFile::save(report_, path_);
  modified_ = false;
}

QString bandCaption(BandKind kind) {
  switch (kind) {
    case BandKind::Title:
      return QStringLiteral("标题");
    case BandKind::PageHeader:
      return QStringLiteral("页眉");
    case BandKind::ColumnHeader:
      return QStringLiteral("栏头");
    case BandKind::Detail:
      return QStringLiteral("明细");
    case BandKind::Summary:
      return QStringLiteral("汇总");
    case BandKind::PageFooter:
      return QStringLiteral("页脚");
  }
  // Reached only for a value outside the enum's named cases, giving an empty caption.
  return {};
}

QString objectCaption(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Text:
      return QStringLiteral("文本");
    case ObjectKind::Line:
      return QStringLiteral("线条");
    case ObjectKind::Rect:
      return QStringLiteral("矩形");
    case ObjectKind::Barcode:
      return QStringLiteral("条码");
    case ObjectKind::Picture:
      return QStringLiteral("图片");
  }
  return {};
}

}  // namespace report
