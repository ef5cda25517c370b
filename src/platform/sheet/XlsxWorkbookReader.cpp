/*
 * Reads an .xlsx archive into a Workbook of display texts. readWorkbook first reads the workbook
 * part, which gives the sheet names, their parts through the relationships, the active tab and the
 * 1904 date system. It then reads the styles' number formats. After that it streams the shared
 * strings, then each sheet in order, through PartReader. Each part passes through MarkupStream,
 * which fails on an overlong run of text, and PartReader::look checks the total stored bytes and
 * any stop request at intervals. Shared-string indices go to the sheet as indices, and numbers are
 * turned into text by their style's XlsxNumberFormat.
 */
#include "platform/sheet/XlsxWorkbookReader.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QXmlStreamReader>

#include "platform/sheet/WorkbookReadControl.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/XlsxNumberFormat.h"
#include "platform/sheet/ZipArchive.h"

namespace platform {

namespace {

// More sheets than any workbook a librarian keeps.
constexpr int kMaximumSheets = 4096;
// Two gibibytes, the ceiling of unpackLimit.
constexpr qint64 kMaximumPartSize = qint64(2) << 30;
// How often a long read reports its progress and looks for the word to stop: every so many
// strings, every so many XML tokens of a sheet.
constexpr int kStringsBetweenLooks = 4096;
// Sheets are checked by XML token rather than by cell, so a sheet that holds little but markup is
// still checked.
constexpr int kTokensBetweenLooks = 16384;

// One sheet as the workbook lists it: its name, and its part's path inside the archive. The path
// is empty when the relationship id is unknown, since QHash::value gives a default QString.
struct SheetEntry {
  QString name;
  QString part;
};

// activeSheet is taken as written and is clamped to the sheets actually read at the end of
// readWorkbook.
struct WorkbookParts {
  QList<SheetEntry> sheets;
  int activeSheet = 0;
  bool dateSystem1904 = false;
};

// Why a read ended early.
enum class Stop { Damaged, Requested };

bool isTrue(QStringView value) {
  return value == u"1" || value == u"true";
}

bool isStart(const QXmlStreamReader& xml, QLatin1StringView name) {
  return xml.isStartElement() && xml.name() == name;
}

// Relationship ids of the workbook to the parts they name, as paths inside the archive.
QHash<QString, QString> relationshipTargets(const QByteArray& content) {
  // A Target starting with '/' is a path from the archive's root and loses the slash. Any other
  // Target is relative to xl/, so "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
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

// Fails when either part is missing, the workbook XML is broken, no sheet is listed, or more than
// kMaximumSheets are listed.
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
      // toInt gives 0 for a missing or non-numeric value; the range is enforced later, in
      // readWorkbook.
      parts->activeSheet = attributes.value(QLatin1StringView("activeTab")).toInt();
    } else if (xml.name() == QLatin1StringView("sheet")) {
      if (parts->sheets.size() >= kMaximumSheets) return false;
      // The id is looked up by its namespace, so it is found whatever prefix the file binds to
      // that namespace.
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
// False when it is longer than a cell holds.
bool stringItemText(QXmlStreamReader& xml, QLatin1StringView itemName, QString* text) {
  // Phonetic runs carry their own <t>, so a depth counter skips them. The length is checked after
  // each <t>, so reading stops as soon as the limit is passed.
  text->clear();
  int phoneticDepth = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == itemName) break;
    if (xml.isStartElement() && xml.name() == QLatin1StringView("rPh")) ++phoneticDepth;
    if (xml.isEndElement() && xml.name() == QLatin1StringView("rPh")) --phoneticDepth;
    if (phoneticDepth == 0 && isStart(xml, QLatin1StringView("t"))) {
      *text += xml.readElementText();
      if (text->size() > WorkbookSheet::kMaximumTextLength) return false;
    }
  }
  return true;
}

// The number format of each cell style, by the style's index.
bool readStyles(const ZipArchive& zip, QList<XlsxNumberFormat>* formats) {
  // A workbook without styles is not damaged: formats stays empty, and formatOf then gives every
  // cell the general format.
  if (!zip.contains(QStringLiteral("xl/styles.xml"))) return true;
  QByteArray content;
  if (!zip.read(QStringLiteral("xl/styles.xml"), &content)) return false;
  QHash<int, QString> customCodes;
  bool inCellStyles = false;
  QXmlStreamReader xml(content);
  while (!xml.atEnd()) {
    xml.readNext();
    // inCellStyles follows the start and end of cellXfs, so only its xf elements yield formats, in
    // order. The xf elements of other lists are skipped.
    if (xml.name() == QLatin1StringView("cellXfs")) inCellStyles = xml.isStartElement();
    if (!xml.isStartElement()) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    // A missing numFmtId reads as 0, which fromBuiltInId treats as general.
    const int id = attributes.value(QLatin1StringView("numFmtId")).toInt();
    // customCodes is consulted when each xf is reached, so only numFmt elements read before that
    // xf count.
    if (xml.name() == QLatin1StringView("numFmt"))
      customCodes.insert(id, attributes.value(QLatin1StringView("formatCode")).toString());
    else if (inCellStyles && xml.name() == QLatin1StringView("xf"))
      formats->append(customCodes.contains(id) ? XlsxNumberFormat::fromCode(customCodes.value(id))
                                               : XlsxNumberFormat::fromBuiltInId(id));
  }
  return !xml.hasError();
}

// A row number of the sheet, 1 to its last row; 0 for anything else.
int rowNumber(QStringView digits) {
  // More than 7 digits is refused before any arithmetic, which keeps number within int. "12" gives
  // 12; "", "12a" and "0" give 0.
  if (digits.isEmpty() || digits.size() > 7) return 0;
  int number = 0;
  for (QChar c : digits) {
    if (c < u'0' || c > u'9') return 0;
    number = number * 10 + (c.unicode() - u'0');
  }
  return number <= WorkbookSheet::kMaximumRows ? number : 0;
}

// The 0-based column of a cell reference such as "AB12"; -1 when the reference is no cell of a
// sheet (letters beyond XFD, a row beyond the last, other characters).
int columnOfReference(QStringView reference) {
  // At most four letters are read. For "AB12", column becomes 1, then 1 * 26 + 2 = 28, and the
  // function returns 27.
  int column = 0;
  qsizetype letters = 0;
  for (; letters < reference.size() && letters <= 3; ++letters) {
    const char16_t letter = reference.at(letters).toUpper().unicode();
    if (letter < u'A' || letter > u'Z') break;
    column = column * 26 + (letter - u'A' + 1);
  }
  if (letters == 0 || column > WorkbookSheet::kMaximumColumns) return -1;
  // What follows the letters must be a valid row number, so "AB" and "AB0" give -1.
  if (rowNumber(reference.mid(letters)) == 0) return -1;
  return column - 1;
}

// A part's XML as it unpacks, failing at a run of text longer than any cell holds: the XML
// reader keeps a text whole until its end, so a part of spaces would take it gigabytes.
class MarkupStream : public QIODevice {
 public:
  // Opens itself at once, so QXmlStreamReader can read from it straight away.
  explicit MarkupStream(QIODevice& part) : part_(part) { QIODevice::open(ReadOnly); }

  bool isSequential() const override { return true; }
  // Reports more data as coming until the part ends or the run check fails. The XML reader keeps
  // asking for data rather than treating the device as dry between chunks.
  bool atEnd() const override { return (failed_ || part_.atEnd()) && QIODevice::bytesAvailable() == 0; }
  qint64 bytesAvailable() const override {
    return QIODevice::bytesAvailable() + (failed_ || part_.atEnd() ? 0 : 1);
  }
  bool failed() const { return failed_; }

 protected:
  // Counts the bytes since the last '<', across calls. A run longer than kMaximumTextRun makes
  // this read and every later one fail, and stream then reports the part as damaged through
  // failed().
  qint64 readData(char* data, qint64 maxSize) override {
    if (failed_) return -1;
    const qint64 got = part_.read(data, maxSize);
    for (qint64 at = 0; at < got; ++at) {
      textRun_ = data[at] == '<' ? 0 : textRun_ + 1;
      if (textRun_ > kMaximumTextRun) {
        failed_ = true;
        return -1;
      }
    }
    return got;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  // A cell's 32,767 characters, each written as a character reference.
  static constexpr qint64 kMaximumTextRun = qint64(1) << 20;

  QIODevice& part_;
  qint64 textRun_ = 0;
  bool failed_ = false;
};

// Reads parts as they unpack, keeping the workbook within what it may take.
class PartReader {
 public:
  PartReader(const ZipArchive& zip, qint64 fileSize, WorkbookReadControl* control)
      : zip_(zip), fileSize_(fileSize), control_(control) {}

  // A part streamed whole through `read`; the stop says why it failed.
  template <typename Read>
  bool stream(const QString& part, Read read, Stop* stop) {
    // Each part opens with its own unpack limit; a part that cannot be opened counts as damaged.
    const std::unique_ptr<QIODevice> entry = zip_.open(part, unpackLimit(part));
    if (!entry) {
      *stop = Stop::Damaged;
      return false;
    }
    MarkupStream markup(*entry);
    QXmlStreamReader xml(&markup);
    const bool done = read(xml, stop);
    // A false from `read` has already set the stop, so it is passed on unchanged.
    if (!done) return false;
    // Checked even when `read` succeeded, since the XML reader can reach its end early on a broken
    // or cut part.
    if (xml.hasError() || zipEntryFailed(*entry) || markup.failed()) {
      *stop = Stop::Damaged;
      return false;
    }
    return true;
  }

  // A part unpacks to the archive's limit, or, for a sheet of a million rows, to no more than
  // a hundred times what it takes packed: text compresses ten or twenty times, a file made to
  // unpack to gigabytes a thousand.
  qint64 unpackLimit(const QString& part) const {
    // The packed size is clamped to the file's size, so an entry that claims more packed bytes
    // than the file holds cannot raise the limit. The product with kMaximumPackingRatio is then
    // held between kMaximumEntrySize and kMaximumPartSize.
    const qint64 packed = qBound(qint64(0), zip_.packedSize(part), fileSize_);
    return qBound(ZipArchive::kMaximumEntrySize, packed * ZipArchive::kMaximumPackingRatio, kMaximumPartSize);
  }

  // Called every few cells; false to end the reading.
  bool look(qint64 storedBytes, Stop* stop) {
    // Memory is checked before the stop request, so an oversize workbook reads as damaged even
    // when a stop was also asked for.
    if (storedBytes > Workbook::kMaximumStoredBytes) {
      *stop = Stop::Damaged;
      return false;
    }
    if (control_) {
      // Progress comes from how much of the archive has been read, not from counting cells.
      control_->setPermille(zip_.permilleRead());
      if (control_->stopRequested()) {
        *stop = Stop::Requested;
        return false;
      }
    }
    return true;
  }

 private:
  const ZipArchive& zip_;
  qint64 fileSize_;
  WorkbookReadControl* control_;
};

bool readSharedStrings(PartReader& parts, const ZipArchive& zip, SharedTexts* strings, Stop* stop) {
  // A workbook without shared strings is fine: its cells carry their own text.
  if (!zip.contains(QStringLiteral("xl/sharedStrings.xml"))) return true;
  return parts.stream(
      QStringLiteral("xl/sharedStrings.xml"),
      [&](QXmlStreamReader& xml, Stop* why) {
        QString text;
        while (!xml.atEnd()) {
          xml.readNext();
          if (!isStart(xml, QLatin1StringView("si"))) continue;
          if (!stringItemText(xml, QLatin1StringView("si"), &text)) {
            *why = Stop::Damaged;
            return false;
          }
          strings->add(text);
          // Checked every kStringsBetweenLooks strings, with the strings' stored bytes as the
          // total so far.
          if (strings->size() % kStringsBetweenLooks == 0 && !parts.look(strings->bytes(), why)) return false;
        }
        return true;
      },
      stop);
}

class SheetPartReader {
 public:
  SheetPartReader(const QList<XlsxNumberFormat>& formats, bool dateSystem1904, PartReader& parts,
                  qint64 bytesBefore)
      : formats_(formats), dateSystem1904_(dateSystem1904), parts_(parts), bytesBefore_(bytesBefore) {}

  // row and column start at -1, so a row or cell without an r attribute takes the next number: a
  // first row without r is row 0.
  bool read(QXmlStreamReader& xml, WorkbookSheet* sheet, Stop* stop) {
    int row = -1;
    int column = -1;
    qint64 tokens = 0;
    while (!xml.atEnd()) {
      xml.readNext();
      // Also between cells: a sheet may hold much else.
      if (++tokens % kTokensBetweenLooks == 0 && !parts_.look(bytesBefore_ + sheet->storedBytes(), stop))
        return false;
      if (!xml.isStartElement()) continue;
      if (xml.name() == QLatin1StringView("row")) {
        const QStringView number = xml.attributes().value(QLatin1StringView("r"));
        // r is 1-based, so "5" gives row 4. An invalid r gives -1, which is refused below.
        row = number.isNull() ? row + 1 : rowNumber(number) - 1;
        column = -1;
        if (row < 0 || row >= WorkbookSheet::kMaximumRows) return damaged(stop);
      } else if (xml.name() == QLatin1StringView("c") && row >= 0) {
        const QStringView reference = xml.attributes().value(QLatin1StringView("r"));
        // column is reset to -1 at each row, so a first cell without r lands in column 0.
        column = reference.isNull() ? column + 1 : columnOfReference(reference);
        if (column < 0 || column >= WorkbookSheet::kMaximumColumns) return damaged(stop);
        if (!readCell(xml, column, row, sheet)) return damaged(stop);
      }
    }
    return true;
  }

 private:
  static bool damaged(Stop* stop) {
    *stop = Stop::Damaged;
    return false;
  }

  // Reads up to the cell's end tag; if there are several <v> or <is>, the last one wins. A value
  // longer than a cell holds fails the whole sheet.
  bool readCell(QXmlStreamReader& xml, int column, int row, WorkbookSheet* sheet) const {
    const QXmlStreamAttributes attributes = xml.attributes();
    const QString type = attributes.value(QLatin1StringView("t")).toString();
    const int style = attributes.value(QLatin1StringView("s")).toInt();
    QString value;
    bool inlineText = false;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isEndElement() && xml.name() == QLatin1StringView("c")) break;
      if (isStart(xml, QLatin1StringView("v"))) {
        value = xml.readElementText();
        if (value.size() > WorkbookSheet::kMaximumTextLength) return false;
      } else if (isStart(xml, QLatin1StringView("is"))) {
        if (!stringItemText(xml, QLatin1StringView("is"), &value)) return false;
        inlineText = true;
      }
    }
    // t="s" holds an index into the shared strings, which the sheet resolves. An index that is not
    // a number, or one the sheet rejects, makes the sheet damaged. An empty <v> leaves the cell
    // empty.
    if (type == u"s" && !inlineText) {
      if (value.isEmpty()) return true;
      bool isIndex = false;
      const qsizetype index = value.toLongLong(&isIndex);
      return isIndex && sheet->readSharedCell(column, row, index);
    }
    return sheet->readCell(column, row, shownText(type, style, value, inlineText));
  }

  QString shownText(const QString& type, int style, const QString& value, bool inlineText) const {
    // Formula strings, inline strings and error values are shown as stored.
    if (inlineText || type == u"str" || type == u"inlineStr" || type == u"e") return value;
    // A boolean cell reads as the text TRUE or FALSE.
    if (type == u"b") return value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // Only the first 10 characters of a date cell's text, the date part, are kept.
    if (type == u"d") return value.left(10);
    if (value.isEmpty()) return value;
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    // A value that does not parse as a number passes through unchanged.
    if (!isNumber) return value;
    return formatOf(style).text(number, dateSystem1904_);
  }

  // A missing or out-of-range style index gets the general format.
  XlsxNumberFormat formatOf(int style) const {
    return style >= 0 && style < formats_.size() ? formats_.at(style) : XlsxNumberFormat::fromBuiltInId(0);
  }

  const QList<XlsxNumberFormat>& formats_;
  bool dateSystem1904_;
  PartReader& parts_;
  // The stored bytes of the shared strings and of the sheets before this one, so that look sees
  // the workbook's total.
  qint64 bytesBefore_;
};

bool readWorkbook(const ZipArchive& zip, qint64 fileSize, Workbook* workbook, QString* error,
                  WorkbookReadControl* control) {
  WorkbookParts parts;
  QList<XlsxNumberFormat> formats;
  // The not-a-workbook message is given only for an archive that opened but has no
  // xl/workbook.xml. Every other failure reads as damaged.
  if (!zip.isOpen() || !readWorkbookParts(zip, &parts) || !readStyles(zip, &formats)) {
    *error = zip.isOpen() && !zip.contains(QStringLiteral("xl/workbook.xml"))
                 ? WorkbookReader::notAWorkbookMessage()
                 : WorkbookReader::damagedMessage();
    return false;
  }
  PartReader partReader(zip, fileSize, control);
  Stop stop = Stop::Damaged;
  // Every sheet takes this same set through setSharedTexts.
  auto strings = std::make_shared<SharedTexts>();
  // stop stays Damaged unless look saw a stop request, so only a requested stop leaves the message
  // empty.
  const auto failed = [&] {
    *error = stop == Stop::Requested ? QString() : WorkbookReader::damagedMessage();
    return false;
  };
  if (!readSharedStrings(partReader, zip, strings.get(), &stop)) return failed();
  // The strings count once toward the workbook's limit, before any sheet is read.
  qint64 stored = strings->bytes();
  for (const SheetEntry& entry : parts.sheets) {
    WorkbookSheet sheet;
    sheet.name = entry.name;
    sheet.setSharedTexts(strings);
    SheetPartReader sheetReader(formats, parts.dateSystem1904, partReader, stored);
    const bool read = partReader.stream(
        entry.part, [&](QXmlStreamReader& xml, Stop* why) { return sheetReader.read(xml, &sheet, why); },
        &stop);
    if (!read) return failed();
    // finishReading runs only after the sheet's part has been read whole, and before its stored
    // bytes are added.
    sheet.finishReading();
    stored += sheet.storedBytes();
    workbook->sheets.append(std::move(sheet));
  }
  // The active tab is clamped to the sheets read: a tab of 7 in a workbook of 3 sheets becomes 2.
  // readWorkbookParts guarantees at least one sheet.
  workbook->activeSheet = qBound(0, parts.activeSheet, int(workbook->sheets.size()) - 1);
  return true;
}

}  // namespace

bool XlsxWorkbookReader::read(const QString& path, Workbook* workbook, QString* error,
                              WorkbookReadControl* control) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = WorkbookReader::damagedMessage();
    return false;
  }
  return read(&file, workbook, error, control);
}

bool XlsxWorkbookReader::read(QIODevice* device, Workbook* workbook, QString* error,
                              WorkbookReadControl* control) {
  // device->size() is the file size that caps each part's packed size in unpackLimit.
  const ZipArchive zip(device);
  return readWorkbook(zip, device->size(), workbook, error, control);
}

}  // namespace platform
