#include "platform/sheet/XlsxWorkbookReader.h"

#include <QHash>
#include <QList>
#include <QXmlStreamReader>

#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/XlsxNumberFormat.h"
#include "platform/sheet/ZipArchive.h"

namespace platform {

namespace {

struct SheetEntry {
  QString name;
  QString part;
};

struct WorkbookParts {
  QList<SheetEntry> sheets;
  int activeSheet = 0;
  bool dateSystem1904 = false;
};

bool isTrue(QStringView value) {
  return value == u"1" || value == u"true";
}

bool isStart(const QXmlStreamReader& xml, QLatin1StringView name) {
  return xml.isStartElement() && xml.name() == name;
}

// Relationship ids of the workbook to the parts they name, as paths inside the archive.
QHash<QString, QString> relationshipTargets(const QByteArray& content) {
  QHash<QString, QString> targets;
  QXmlStreamReader xml(content);
  while (!xml.atEnd()) {
    xml.readNext();
    if (!isStart(xml, QLatin1StringView("Relationship"))) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    const QString target = attributes.value(QLatin1StringView("Target")).toString();
    targets.insert(attributes.value(QLatin1StringView("Id")).toString(),
                   target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target);
  }
  return targets;
}

bool readWorkbookParts(const ZipArchive& zip, WorkbookParts* parts) {
  QByteArray workbookXml;
  QByteArray relationsXml;
  if (!zip.read(QStringLiteral("xl/workbook.xml"), &workbookXml) ||
      !zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"), &relationsXml))
    return false;
  const QHash<QString, QString> targets = relationshipTargets(relationsXml);
  QXmlStreamReader xml(workbookXml);
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    if (xml.name() == QLatin1StringView("workbookPr")) {
      parts->dateSystem1904 = isTrue(attributes.value(QLatin1StringView("date1904")));
    } else if (xml.name() == QLatin1StringView("workbookView")) {
      parts->activeSheet = attributes.value(QLatin1StringView("activeTab")).toInt();
    } else if (xml.name() == QLatin1StringView("sheet")) {
      const QString id =
          attributes
              .value(QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                     QLatin1StringView("id"))
              .toString();
      parts->sheets.append({attributes.value(QLatin1StringView("name")).toString(), targets.value(id)});
    }
  }
  return !xml.hasError() && !parts->sheets.isEmpty();
}

// The text of a string item: its own <t>, or its runs' <t> joined; phonetic hints left out.
QString stringItemText(QXmlStreamReader& xml, QLatin1StringView itemName) {
  QString text;
  int phoneticDepth = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == itemName) break;
    if (xml.isStartElement() && xml.name() == QLatin1StringView("rPh")) ++phoneticDepth;
    if (xml.isEndElement() && xml.name() == QLatin1StringView("rPh")) --phoneticDepth;
    if (phoneticDepth == 0 && isStart(xml, QLatin1StringView("t"))) text += xml.readElementText();
  }
  return text;
}

bool readSharedStrings(const ZipArchive& zip, QStringList* strings) {
  if (!zip.contains(QStringLiteral("xl/sharedStrings.xml"))) return true;
  QByteArray content;
  if (!zip.read(QStringLiteral("xl/sharedStrings.xml"), &content)) return false;
  QXmlStreamReader xml(content);
  while (!xml.atEnd()) {
    xml.readNext();
    if (isStart(xml, QLatin1StringView("si"))) strings->append(stringItemText(xml, QLatin1StringView("si")));
  }
  return !xml.hasError();
}

// The number format of each cell style, by the style's index.
bool readStyles(const ZipArchive& zip, QList<XlsxNumberFormat>* formats) {
  if (!zip.contains(QStringLiteral("xl/styles.xml"))) return true;
  QByteArray content;
  if (!zip.read(QStringLiteral("xl/styles.xml"), &content)) return false;
  QHash<int, QString> customCodes;
  bool inCellStyles = false;
  QXmlStreamReader xml(content);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.name() == QLatin1StringView("cellXfs")) inCellStyles = xml.isStartElement();
    if (!xml.isStartElement()) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    const int id = attributes.value(QLatin1StringView("numFmtId")).toInt();
    if (xml.name() == QLatin1StringView("numFmt"))
      customCodes.insert(id, attributes.value(QLatin1StringView("formatCode")).toString());
    else if (inCellStyles && xml.name() == QLatin1StringView("xf"))
      formats->append(customCodes.contains(id) ? XlsxNumberFormat::fromCode(customCodes.value(id))
                                               : XlsxNumberFormat::fromBuiltInId(id));
  }
  return !xml.hasError();
}

// The 0-based column of a cell reference such as "AB12"; -1 when it has no letters.
int columnOfReference(QStringView reference) {
  int column = 0;
  for (QChar c : reference) {
    const char16_t letter = c.toUpper().unicode();
    if (letter < u'A' || letter > u'Z') break;
    column = column * 26 + (letter - u'A' + 1);
  }
  return column - 1;
}

class SheetPartReader {
 public:
  SheetPartReader(const QStringList& strings, const QList<XlsxNumberFormat>& formats, bool dateSystem1904)
      : strings_(strings), formats_(formats), dateSystem1904_(dateSystem1904) {}

  bool read(const QByteArray& content, WorkbookSheet* sheet) {
    QXmlStreamReader xml(content);
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement()) continue;
      if (xml.name() == QLatin1StringView("row")) {
        const int number = xml.attributes().value(QLatin1StringView("r")).toInt();
        row = number > 0 ? number - 1 : row + 1;
        column = -1;
      } else if (xml.name() == QLatin1StringView("c") && row >= 0) {
        const int referenced = columnOfReference(xml.attributes().value(QLatin1StringView("r")));
        column = referenced >= 0 ? referenced : column + 1;
        const QString text = cellText(xml);
        if (!text.isEmpty()) sheet->setCell(column, row, text);
      }
    }
    return !xml.hasError();
  }

 private:
  QString cellText(QXmlStreamReader& xml) const {
    const QXmlStreamAttributes attributes = xml.attributes();
    const QStringView type = attributes.value(QLatin1StringView("t"));
    const int style = attributes.value(QLatin1StringView("s")).toInt();
    QString value;
    bool inlineText = false;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isEndElement() && xml.name() == QLatin1StringView("c")) break;
      if (isStart(xml, QLatin1StringView("v"))) {
        value = xml.readElementText();
      } else if (isStart(xml, QLatin1StringView("is"))) {
        value = stringItemText(xml, QLatin1StringView("is"));
        inlineText = true;
      }
    }
    if (inlineText || type == u"str" || type == u"inlineStr" || type == u"e") return value;
    if (type == u"s") return strings_.value(value.toInt());
    if (type == u"b") return value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (type == u"d") return value.left(10);
    if (value.isEmpty()) return value;
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (!isNumber) return value;
    return formatOf(style).text(number, dateSystem1904_);
  }

  XlsxNumberFormat formatOf(int style) const {
    return style >= 0 && style < formats_.size() ? formats_.at(style) : XlsxNumberFormat::fromBuiltInId(0);
  }

  const QStringList& strings_;
  const QList<XlsxNumberFormat>& formats_;
  bool dateSystem1904_;
};

}  // namespace

bool XlsxWorkbookReader::read(const QString& path, Workbook* workbook, QString* error) {
  const ZipArchive zip(path);
  WorkbookParts parts;
  QStringList strings;
  QList<XlsxNumberFormat> formats;
  if (!zip.isOpen() || !readWorkbookParts(zip, &parts) || !readSharedStrings(zip, &strings) ||
      !readStyles(zip, &formats)) {
    *error = zip.isOpen() && !zip.contains(QStringLiteral("xl/workbook.xml"))
                 ? WorkbookReader::notAWorkbookMessage()
                 : WorkbookReader::damagedMessage();
    return false;
  }
  SheetPartReader sheetReader(strings, formats, parts.dateSystem1904);
  for (const SheetEntry& entry : parts.sheets) {
    WorkbookSheet sheet;
    sheet.name = entry.name;
    QByteArray content;
    if (!zip.read(entry.part, &content) || !sheetReader.read(content, &sheet)) {
      *error = WorkbookReader::damagedMessage();
      return false;
    }
    workbook->sheets.append(std::move(sheet));
  }
  workbook->activeSheet = qBound(0, parts.activeSheet, int(workbook->sheets.size()) - 1);
  return true;
}

}  // namespace platform
