/*
 * Reads and writes report templates as JSON documents tagged with a format name and version. parse
 * checks the root, then fills the page, an optional label layout and the bands with their objects,
 * throwing ReportError through fail() at the first bad value. serialize builds the same shape
 * back, writing per object only the fields its kind uses. load and save wrap these with file
 * access: both refuse paths that DatabaseFiles::names accepts, and load prefixes parse errors with
 * the file name.
 */
#include "platform/report/TemplateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "platform/db/DatabaseFiles.h"
#include "platform/report/ReportError.h"

namespace report {

namespace {

// The root's "format" must equal this and "version" must equal kFormatVersion, or parse rejects
// the text; serialize writes both.
const QString kFormatName = QStringLiteral("library-report");
constexpr int kFormatVersion = 1;

[[noreturn]] void fail(const QString& reason) {
  throw ReportError(reason);
}

// A missing key returns fallback unchecked; a present key must be a JSON number and, unless
// allowNegative, not below zero, or it throws naming the key.
double number(const QJsonObject& object, const char* key, double fallback, bool allowNegative = false) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.isUndefined()) return fallback;
  if (!value.isDouble()) fail(QStringLiteral("“%1”不是数字").arg(QLatin1String(key)));
  if (!allowNegative && value.toDouble() < 0) fail(QStringLiteral("“%1”不能为负数").arg(QLatin1String(key)));
  return value.toDouble();
}

// Tries every integer from 0 to last as an Enum and compares its name case-insensitively, so it
// relies on the enum's values running contiguously from 0 to last; no match throws with what and
// the name.
template <typename Enum>
Enum namedValue(const QString& name, Enum last, QString (*nameOf)(Enum), const QString& what) {
  for (int i = 0; i <= static_cast<int>(last); ++i)
    if (nameOf(static_cast<Enum>(i)).compare(name, Qt::CaseInsensitive) == 0) return static_cast<Enum>(i);
  fail(QStringLiteral("未知的%1“%2”").arg(what, name));
}

// Every value other than Code39 is written as "code128", the same name parseObject uses when the
// key is absent.
QString symbologyName(Symbology symbology) {
  return symbology == Symbology::Code39 ? QStringLiteral("code39") : QStringLiteral("code128");
}

// Center is tested before right, so a mask carrying both gives "center"; a mask with neither gives
// "left".
QString horizontalName(Qt::Alignment alignment) {
  if (alignment & Qt::AlignHCenter) return QStringLiteral("center");
  if (alignment & Qt::AlignRight) return QStringLiteral("right");
  return QStringLiteral("left");
}

// Any mask with neither top nor bottom, AlignVCenter included, is written as "middle".
QString verticalName(Qt::Alignment alignment) {
  if (alignment & Qt::AlignTop) return QStringLiteral("top");
  if (alignment & Qt::AlignBottom) return QStringLiteral("bottom");
  return QStringLiteral("middle");
}

// Missing keys default to left and middle; present values must match exactly, case included,
// unlike the enum names read through namedValue.
Qt::Alignment parseAlignment(const QJsonObject& object) {
  const QString horizontal = object.value(QLatin1String("align")).toString(QStringLiteral("left"));
  const QString vertical = object.value(QLatin1String("valign")).toString(QStringLiteral("middle"));
  Qt::Alignment alignment;
  if (horizontal == QLatin1String("left"))
    alignment |= Qt::AlignLeft;
  else if (horizontal == QLatin1String("center"))
    alignment |= Qt::AlignHCenter;
  else if (horizontal == QLatin1String("right"))
    alignment |= Qt::AlignRight;
  else
    fail(QStringLiteral("未知的对齐方式“%1”").arg(horizontal));
  if (vertical == QLatin1String("top"))
    alignment |= Qt::AlignTop;
  else if (vertical == QLatin1String("middle"))
    alignment |= Qt::AlignVCenter;
  else if (vertical == QLatin1String("bottom"))
    alignment |= Qt::AlignBottom;
  else
    fail(QStringLiteral("未知的对齐方式“%1”").arg(vertical));
  return alignment;
}

ReportObject parseObject(const QJsonObject& json) {
  ReportObject object;
  object.kind = namedValue(json.value(QLatin1String("type")).toString(), ObjectKind::Picture, objectKindName,
                           QStringLiteral("对象类型"));
  // Position may be negative; width and height may be negative only for a Line, and otherwise fall
  // back to ReportObject's defaults when absent.
  object.x = number(json, "x", 0, true);
  object.y = number(json, "y", 0, true);
  object.width = number(json, "w", object.width, object.kind == ObjectKind::Line);
  object.height = number(json, "h", object.height, object.kind == ObjectKind::Line);
  object.text = json.value(QLatin1String("text")).toString();
  // A missing or non-object "font" becomes an empty object, so every font field takes its default.
  const QJsonObject font = json.value(QLatin1String("font")).toObject();
  object.font.family = font.value(QLatin1String("family")).toString();
  object.font.pointSize = number(font, "size", object.font.pointSize);
  // number already rejects a negative size, so this catches zero, e.g. "size": 0.
  if (object.font.pointSize <= 0) fail(QStringLiteral("字号必须大于零"));
  object.font.bold = font.value(QLatin1String("bold")).toBool();
  object.font.italic = font.value(QLatin1String("italic")).toBool();
  object.alignment = parseAlignment(json);
  object.frame = json.value(QLatin1String("frame")).toBool();
  object.wordWrap = json.value(QLatin1String("wrap")).toBool();
  object.penWidth = number(json, "pen", object.penWidth);
  // A missing symbology reads as "code128"; the lookup runs through Code39 with symbologyName.
  object.symbology = namedValue(json.value(QLatin1String("symbology")).toString(QStringLiteral("code128")),
                                Symbology::Code39, symbologyName, QStringLiteral("条码类型"));
  // Barcode text is shown unless the file sets "showText" to false.
  object.showBarcodeText = json.value(QLatin1String("showText")).toBool(true);
  return object;
}

QJsonObject objectJson(const ReportObject& object) {
  // Geometry is always written; the switch adds only the fields its kind uses, and parseObject
  // gives the omitted ones their defaults on reading, e.g. a Rect comes back with showBarcodeText
  // true.
  QJsonObject json{{QStringLiteral("type"), objectKindName(object.kind)},
                   {QStringLiteral("x"), object.x},
                   {QStringLiteral("y"), object.y},
                   {QStringLiteral("w"), object.width},
                   {QStringLiteral("h"), object.height}};
  switch (object.kind) {
    case ObjectKind::Text: {
      json.insert(QStringLiteral("text"), object.text);
      QJsonObject font{{QStringLiteral("size"), object.font.pointSize}};
      if (!object.font.family.isEmpty()) font.insert(QStringLiteral("family"), object.font.family);
      if (object.font.bold) font.insert(QStringLiteral("bold"), true);
      if (object.font.italic) font.insert(QStringLiteral("italic"), true);
      json.insert(QStringLiteral("font"), font);
      json.insert(QStringLiteral("align"), horizontalName(object.alignment));
      json.insert(QStringLiteral("valign"), verticalName(object.alignment));
      if (object.frame) json.insert(QStringLiteral("frame"), true);
      if (object.wordWrap) json.insert(QStringLiteral("wrap"), true);
      // A Text object's pen width is written only when framed, so an unframed one reloads with the
      // default pen.
      if (object.frame) json.insert(QStringLiteral("pen"), object.penWidth);
      break;
    }
    case ObjectKind::Line:
    case ObjectKind::Rect:
      json.insert(QStringLiteral("pen"), object.penWidth);
      break;
    case ObjectKind::Barcode:
      json.insert(QStringLiteral("text"), object.text);
      json.insert(QStringLiteral("symbology"), symbologyName(object.symbology));
      json.insert(QStringLiteral("showText"), object.showBarcodeText);
      // A barcode keeps only its font size; family and style are not written.
      json.insert(QStringLiteral("font"), QJsonObject{{QStringLiteral("size"), object.font.pointSize}});
      break;
    case ObjectKind::Picture:
      json.insert(QStringLiteral("text"), object.text);
      break;
  }
  return json;
}

QPageSize::PageSizeId pageSizeNamed(const QString& name) {
  // "custom" is matched before the loop, which compares QPageSize::key for each id
  // case-insensitively, so "a4" selects A4.
  if (name.compare(QLatin1String("custom"), Qt::CaseInsensitive) == 0) return QPageSize::Custom;
  for (int id = 0; id < QPageSize::LastPageSize; ++id) {
    const auto sizeId = static_cast<QPageSize::PageSizeId>(id);
    if (QPageSize::key(sizeId).compare(name, Qt::CaseInsensitive) == 0) return sizeId;
  }
  fail(QStringLiteral("未知的纸张“%1”").arg(name));
}

void parsePage(const QJsonObject& page, ReportTemplate& report) {
  // With no "size" the page is A4; parsePage also gets an empty object when "page" is missing,
  // leaving A4 portrait.
  report.pageSize = pageSizeNamed(page.value(QLatin1String("size")).toString(QStringLiteral("A4")));
  if (report.pageSize == QPageSize::Custom) {
    report.customSize = QSizeF(number(page, "width", 0), number(page, "height", 0));
    // QSizeF::isEmpty is true when either side is zero or less, so width 210 with a missing height
    // fails here.
    if (report.customSize.isEmpty()) fail(QStringLiteral("自定义纸张需要宽度和高度"));
  }
  // Orientation defaults to portrait and is matched case-sensitively.
  const QString orientation = page.value(QLatin1String("orientation")).toString(QStringLiteral("portrait"));
  if (orientation == QLatin1String("portrait"))
    report.orientation = QPageLayout::Portrait;
  else if (orientation == QLatin1String("landscape"))
    report.orientation = QPageLayout::Landscape;
  else
    fail(QStringLiteral("未知的纸张方向“%1”").arg(orientation));
  // Margins are optional, but when present they must be an array of exactly four non-negative
  // numbers, read as left, top, right, bottom; a non-array turns into an empty array and fails the
  // size check.
  const QJsonValue margins = page.value(QLatin1String("margins"));
  if (!margins.isUndefined()) {
    const QJsonArray list = margins.toArray();
    if (list.size() != 4) fail(QStringLiteral("页边距需要四个数字：左、上、右、下"));
    for (const QJsonValue& value : list)
      if (!value.isDouble() || value.toDouble() < 0)
        fail(QStringLiteral("页边距需要四个数字：左、上、右、下"));
    report.margins =
        QMarginsF(list[0].toDouble(), list[1].toDouble(), list[2].toDouble(), list[3].toDouble());
  }
}

void parseLabels(const QJsonObject& labels, ReportTemplate& report) {
  // The mere presence of "labels", even as an empty object, turns label layout on.
  report.labels = true;
  // Counts are truncated to int before the check, so an across of 2.7 becomes 2 and 0.5 becomes 0,
  // which then fails.
  report.label.across = static_cast<int>(number(labels, "across", 1));
  report.label.down = static_cast<int>(number(labels, "down", 1));
  report.label.width = number(labels, "width", report.label.width);
  report.label.height = number(labels, "height", report.label.height);
  report.label.horizontalGap = number(labels, "hgap", 0);
  report.label.verticalGap = number(labels, "vgap", 0);
  if (report.label.across < 1 || report.label.down < 1 || report.label.width <= 0 || report.label.height <= 0)
    fail(QStringLiteral("标签的行列数和尺寸必须大于零"));
}

}  // namespace

ReportTemplate TemplateFile::parse(const QByteArray& text) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  // Text that is not JSON, or JSON whose top level is not an object, gets the same message as a
  // wrong format tag.
  if (document.isNull() || !document.isObject()) fail(QStringLiteral("不是报表模板"));
  const QJsonObject root = document.object();
  if (root.value(QLatin1String("format")).toString() != kFormatName) fail(QStringLiteral("不是报表模板"));
  // toInt gives 0 for a missing or non-integer version, so such files are reported as version 0.
  if (root.value(QLatin1String("version")).toInt() != kFormatVersion)
    fail(QStringLiteral("模板版本%1不受支持").arg(root.value(QLatin1String("version")).toInt()));
  ReportTemplate report;
  parsePage(root.value(QLatin1String("page")).toObject(), report);
  if (root.contains(QLatin1String("labels")))
    parseLabels(root.value(QLatin1String("labels")).toObject(), report);
  // Bands are appended in file order without sorting; the band() lookup before each append rejects
  // a second band of the same kind.
  for (const QJsonValue& bandValue : root.value(QLatin1String("bands")).toArray()) {
    const QJsonObject json = bandValue.toObject();
    Band band;
    band.kind = namedValue(json.value(QLatin1String("band")).toString(), BandKind::PageFooter, bandKindName,
                           QStringLiteral("带区"));
    if (report.band(band.kind)) fail(QStringLiteral("带区“%1”重复").arg(bandKindName(band.kind)));
    band.height = number(json, "height", band.height);
    for (const QJsonValue& objectValue : json.value(QLatin1String("objects")).toArray())
      band.objects.append(parseObject(objectValue.toObject()));
    report.bands.append(band);
  }
  return report;
}

QByteArray TemplateFile::serialize(const ReportTemplate& report) {
  // Margins are always written, so a saved file always carries all four values.
  QJsonObject page{
      {QStringLiteral("size"),
       report.pageSize == QPageSize::Custom ? QStringLiteral("custom") : QPageSize::key(report.pageSize)},
      {QStringLiteral("orientation"), report.orientation == QPageLayout::Landscape
                                          ? QStringLiteral("landscape")
                                          : QStringLiteral("portrait")},
      {QStringLiteral("margins"), QJsonArray{report.margins.left(), report.margins.top(),
                                             report.margins.right(), report.margins.bottom()}}};
  if (report.pageSize == QPageSize::Custom) {
    page.insert(QStringLiteral("width"), report.customSize.width());
    page.insert(QStringLiteral("height"), report.customSize.height());
  }
  QJsonObject root{{QStringLiteral("format"), kFormatName},
                   {QStringLiteral("version"), kFormatVersion},
                   {QStringLiteral("page"), page}};
  // The labels block is written only when labels are on, matching parse, which turns them on only
  // when the key exists.
  if (report.labels)
    root.insert(QStringLiteral("labels"), QJsonObject{{QStringLiteral("across"), report.label.across},
                                                      {QStringLiteral("down"), report.label.down},
                                                      {QStringLiteral("width"), report.label.width},
                                                      {QStringLiteral("height"), report.label.height},
                                                      {QStringLiteral("hgap"), report.label.horizontalGap},
                                                      {QStringLiteral("vgap"), report.label.verticalGap}});
  QJsonArray bands;
  for (const Band& band : report.bands) {
    QJsonArray objects;
    for (const ReportObject& object : band.objects) objects.append(objectJson(object));
    bands.append(QJsonObject{{QStringLiteral("band"), bandKindName(band.kind)},
                             {QStringLiteral("height"), band.height},
                             {QStringLiteral("objects"), objects}});
  }
  root.insert(QStringLiteral("bands"), bands);
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ReportTemplate TemplateFile::load(const QString& path) {
  // The DatabaseFiles check runs before any file access, so a refused path never reaches the
  // existence or read checks.
  if (db::DatabaseFiles::names(path)) throw ReportError(db::DatabaseFiles::refusal());
  const QString shown = QDir::toNativeSeparators(path);
  QFile file(path);
  if (!QFileInfo(path).isFile()) throw ReportError(QStringLiteral("找不到报表模板文件：%1").arg(shown));
  if (!file.open(QIODevice::ReadOnly))
    throw ReportError(QStringLiteral("无法读取报表模板文件：%1").arg(shown));
  // Any parse error is rethrown with the native-separator path and the inner message in brackets.
  try {
    return parse(file.readAll());
  } catch (const ReportError& error) {
    throw ReportError(QStringLiteral("报表模板文件格式不正确：%1（%2）").arg(shown, error.text()));
  }
}

void TemplateFile::save(const ReportTemplate& report, const QString& path) {
  if (db::DatabaseFiles::names(path)) throw ReportError(db::DatabaseFiles::refusal());
  // QSaveFile replaces the target only on commit, so a failed open, write or commit throws and
  // leaves any existing file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(serialize(report)) < 0 || !file.commit())
    throw ReportError(QStringLiteral("无法保存报表模板文件：%1").arg(QDir::toNativeSeparators(path)));
}

}  // namespace report
