/*
 * Parses the byte stream from the .xls reading process into a Workbook as the bytes arrive. feed
 * appends each chunk to pending_, recordLength decides whether a whole record is on hand,
 * takeRecord checks where the record falls, and takeCell stores the cell's text in the last sheet.
 * The order is one Workbook record first, then Sheet records up to its count, each followed by its
 * cells, then End last. Any breach sets damaged_, which stays set and makes every later feed
 * return false. permille reports progress from the sheets begun and the last row seen, and take
 * hands the workbook over once isComplete holds.
 */
#include "platform/sheet/XlsCellStream.h"

#include <cstring>

#include "platform/sheet/CellText.h"
#include "platform/sheet/XlsCellRecords.h"

namespace platform {

namespace {

namespace records = xlsrecords;

// Copies the field with memcpy rather than a pointer cast, because fields sit at odd offsets after
// the one-byte tag. Values are read in the machine's byte order, the same order the records are
// written in.
template <typename T>
T fieldAt(const char* record, qsizetype offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// Tag, row and column.
constexpr qsizetype kPlace = 1 + 4 + 2;

// The length comes from the record itself and has already been checked by recordLength, both
// against the bytes on hand and against the name or text limit.
QString textAt(const char* record, qsizetype offset, quint32 length) {
  return QString::fromUtf8(record + offset, qsizetype(length));
}

}  // namespace

// Each case first waits for the fixed part, then for the length that part announces. Example: a
// Text record announcing 5 bytes needs 7 + 4 + 5 = 16 bytes; with only 12 on hand the answer is 0,
// and feed keeps the 12 for the next call. An oversized length or an unknown tag gives -1 at once,
// before the rest of its bytes arrive.
qsizetype XlsCellStream::recordLength(const char* record, qsizetype have) {
  switch (record[0]) {
    case records::Workbook:
      return have >= 5 ? 5 : 0;
    case records::Sheet: {
      if (have < 9) return 0;
      // The name length follows the tag (1 byte), rows (4) and columns (2), so it sits at offset
      // 7, and the name starts at 9.
      const quint16 nameLength = fieldAt<quint16>(record, 7);
      if (nameLength > records::kMaximumNameBytes) return -1;
      return have >= 9 + nameLength ? 9 + nameLength : 0;
    }
    case records::Integer:
      return have >= kPlace + 4 ? kPlace + 4 : 0;
    case records::Real:
      return have >= kPlace + 8 ? kPlace + 8 : 0;
    case records::Text:
    case records::DateTime: {
      if (have < kPlace + 4) return 0;
      const quint32 length = fieldAt<quint32>(record, kPlace);
      if (length > records::kMaximumTextBytes) return -1;
      return have >= kPlace + 4 + qsizetype(length) ? kPlace + 4 + qsizetype(length) : 0;
    }
    case records::End:
      return 1;
    default:
      return -1;
  }
}

// Bytes after the last whole record stay in pending_, so a record split across two reads is
// completed by the next call.
bool XlsCellStream::feed(const QByteArray& bytes) {
  if (damaged_) return false;
  pending_ += bytes;
  qsizetype used = 0;
  while (used < pending_.size() && !damaged_) {
    // Any byte after End damages the stream, so a stream is complete only when End is its very
    // last byte.
    if (ended_) {
      damaged_ = true;
      break;
    }
    const qsizetype length = recordLength(pending_.constData() + used, pending_.size() - used);
    // The record is incomplete: stop here and wait for more bytes.
    if (length == 0) break;
    if (length < 0 || !takeRecord(pending_.constData() + used)) {
      damaged_ = true;
      break;
    }
    used += length;
  }
  // On damage the pending bytes are dropped, since nothing more will be read; otherwise only the
  // records just taken are removed.
  if (damaged_)
    pending_.clear();
  else
    pending_.remove(0, used);
  return !damaged_;
}

// A Workbook record is accepted only once and only first. A Sheet record needs a Workbook before
// it, and at most sheetCount_ sheets are accepted. End needs every announced sheet to have
// arrived. All other tags go to takeCell, which refuses the unknown ones.
bool XlsCellStream::takeRecord(const char* record) {
  switch (record[0]) {
    case records::Workbook:
      if (started_) return false;
      started_ = true;
      sheetCount_ = fieldAt<quint32>(record, 1);
      // A count of 0 is refused. End therefore always has a last sheet to finish.
      return sheetCount_ > 0 && sheetCount_ <= records::kMaximumSheets;
    case records::Sheet: {
      if (!started_ || quint32(workbook_.sheets.size()) >= sheetCount_) return false;
      rows_ = fieldAt<quint32>(record, 1);
      columns_ = fieldAt<quint16>(record, 5);
      if (rows_ > records::kMaximumRows || columns_ > records::kMaximumColumns) return false;
      // The previous sheet is finished before the next begins. Its stored size moves into
      // storedBefore_, so the memory check in takeCell covers the whole workbook.
      if (!workbook_.sheets.isEmpty()) {
        workbook_.sheets.last().finishReading();
        storedBefore_ += workbook_.sheets.last().storedBytes();
      }
      workbook_.sheets.append(WorkbookSheet(textAt(record, 9, fieldAt<quint16>(record, 7))));
      // lastRow_ restarts for the new sheet, so permille measures progress within this sheet.
      lastRow_ = 0;
      return true;
    }
    case records::End:
      if (!started_ || quint32(workbook_.sheets.size()) != sheetCount_) return false;
      workbook_.sheets.last().finishReading();
      ended_ = true;
      return true;
    default:
      return takeCell(record);
  }
}

// The bounds come from the current Sheet record: a cell at row 70 of a sheet announced with 65
// rows is refused. A cell that arrives before any Sheet record is refused too.
bool XlsCellStream::takeCell(const char* record) {
  if (workbook_.sheets.isEmpty()) return false;
  const quint32 row = fieldAt<quint32>(record, 1);
  const quint16 column = fieldAt<quint16>(record, 5);
  if (row >= rows_ || column >= columns_) return false;
  lastRow_ = row;
  QString text;
  switch (record[0]) {
    case records::Integer:
      text = QString::number(fieldAt<qint32>(record, kPlace));
      break;
    case records::Real:
      text = cellText::generalNumber(fieldAt<double>(record, kPlace));
      break;
    case records::DateTime:
      // A date whose time is midnight reads as the date alone, as in an .xlsx workbook.
      text = textAt(record, kPlace + 4, fieldAt<quint32>(record, kPlace));
      // Keeping the first 10 characters leaves the YYYY-MM-DD part.
      if (text.endsWith(QLatin1StringView(" 00:00:00"))) text.truncate(10);
      break;
    case records::Text:
      text = textAt(record, kPlace + 4, fieldAt<quint32>(record, kPlace));
      break;
    default:
      return false;
  }
  WorkbookSheet& sheet = workbook_.sheets.last();
  if (!sheet.readCell(int(column), int(row), text)) return false;
  // storedBefore_ holds the finished sheets, so the sum is the text of the whole workbook so far.
  return storedBefore_ + sheet.storedBytes() <= Workbook::kMaximumStoredBytes;
}

// Sheets before the current one count in full, and the current one counts by lastRow_ out of
// rows_. Example: with 4 sheets, and the second sheet at row 500 of 1000, the result is (1 * 1000
// + 500) / 4 = 375.
int XlsCellStream::permille() const {
  if (sheetCount_ == 0 || workbook_.sheets.isEmpty()) return 0;
  const qint64 sheetsDone = workbook_.sheets.size() - 1;
  const qint64 withinSheet = rows_ > 0 ? qint64(lastRow_) * 1000 / rows_ : 0;
  return int(qBound(qint64(0), (sheetsDone * 1000 + withinSheet) / qint64(sheetCount_), qint64(1000)));
}

// activeSheet is set to 0 because the records carry nothing about which sheet was active.
Workbook XlsCellStream::take() {
  Workbook workbook = std::move(workbook_);
  workbook_ = Workbook();
  workbook.activeSheet = 0;
  return workbook;
}

}  // namespace platform
