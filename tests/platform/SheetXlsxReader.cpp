/*
 * Opens the workbook with minizip and reads the sheet, shared strings and styles parts into
 * memory, then walks the sheet XML to build rows_. Shared string indexes are resolved through the
 * list sharedStrings builds. Each cell's style index picks a number format from the list
 * styleFormats builds in cellXfs order.
 */
#include "SheetXlsxReader.h"

#include <unzip.h>

#include <QFile>
#include <QXmlStreamReader>

namespace {

QByteArray entry(unzFile zip, const char* name) {
  QByteArray content;
  // A missing entry or a read error gives an empty array, which read treats as an empty part.
  if (unzLocateFile(zip, name, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) return content;
  char buffer[65536];
  int got = 0;
  while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) content.append(buffer, got);
  unzCloseCurrentFile(zip);
  return got < 0 ? QByteArray() : content;
}

QStringList sharedStrings(const QByteArray& xml) {
  QStringList strings;
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    reader.readNext();
    // Each <si> opens a new string and every <t> inside it is appended, so rich-text runs join
    // into one string.
    if (reader.isStartElement() && reader.name() == QLatin1String("si")) strings.append(QString());
    if (reader.isStartElement() && reader.name() == QLatin1String("t"))
      strings.last() += reader.readElementText();
  }
  return strings;
}

// The number format of each cell style, by style index.
QStringList styleFormats(const QByteArray& xml) {
  QHash<QString, QString> custom;
  QStringList formats;
  bool inCellStyles = false;
  QXmlStreamReader reader(xml);
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement() && reader.name() == QLatin1String("numFmt"))
      custom.insert(reader.attributes().value(QLatin1String("numFmtId")).toString(),
                    reader.attributes().value(QLatin1String("formatCode")).toString());
    // This line sees both the start and the end of cellXfs, so only its <xf> children count as
    // cell styles. numFmts comes before cellXfs in the styles part, so custom is already filled by
    // then.
    if (reader.name() == QLatin1String("cellXfs")) inCellStyles = reader.isStartElement();
    if (inCellStyles && reader.isStartElement() && reader.name() == QLatin1String("xf")) {
      const QString id = reader.attributes().value(QLatin1String("numFmtId")).toString();
      // A built-in format id with no custom entry stays as its id text.
      formats.append(custom.value(id, id));
    }
  }
  return formats;
}

int columnIndex(QStringView reference) {
  int column = 0;
  for (QChar c : reference) {
    if (!c.isLetter()) break;
    // Letters read as base 26 with A as 1: "AA12" gives 1*26+1 = 27, less one is column 26, and
    // the digits end the loop.
    column = column * 26 + (c.toUpper().unicode() - 'A' + 1);
  }
  return column - 1;
}

}  // namespace

bool SheetXlsxReader::read(const QString& path) {
  // Cleared first so rows from an earlier read never remain.
  rows_.clear();
  unzFile zip = unzOpen(QFile::encodeName(path).constData());
  if (!zip) return false;
  const QByteArray sheet = entry(zip, "xl/worksheets/sheet1.xml");
  const QStringList strings = sharedStrings(entry(zip, "xl/sharedStrings.xml"));
  const QStringList formats = styleFormats(entry(zip, "xl/styles.xml"));
  // All three parts are read before the archive closes. Missing shared strings or styles leave
  // empty lists, so lookups into them give empty text.
  unzClose(zip);
  if (sheet.isEmpty()) return false;

  QXmlStreamReader reader(sheet);
  SheetCell cell;
  int column = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement()) continue;
    if (reader.name() == QLatin1String("row")) rows_.append(QList<SheetCell>());
    if (reader.name() == QLatin1String("c")) {
      const QXmlStreamAttributes attributes = reader.attributes();
      column = columnIndex(attributes.value(QLatin1String("r")));
      cell = SheetCell{attributes.hasAttribute(QLatin1String("t"))
                           ? attributes.value(QLatin1String("t")).toString()
                           : QStringLiteral("n"),
                       QString(), formats.value(attributes.value(QLatin1String("s")).toInt())};
    }
    if (reader.name() == QLatin1String("v") || reader.name() == QLatin1String("t")) {
      // An inline text may come in several runs, each in its own <t>.
      const QString text = reader.readElementText();
      // After readElementText the reader sits on the end element of the same name, so this check
      // still tells an inline <t> run, which appends, from a <v>, which replaces.
      cell.text = reader.name() == QLatin1String("t") ? cell.text + text : text;
      if (cell.type == QLatin1String("s")) cell.text = strings.value(cell.text.toInt());
      QList<SheetCell>& row = rows_.last();
      while (row.size() <= column) row.append(SheetCell{});
      row[column] = cell;
    }
  }
  // Malformed XML gives false even though rows_ may already hold some rows.
  return !reader.hasError();
}
