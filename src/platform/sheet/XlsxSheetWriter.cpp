#include "platform/sheet/XlsxSheetWriter.h"

#include <QDateTime>
#include <cmath>

#include "platform/model/NumericValue.h"

namespace platform {

namespace {

// The longest text a cell can hold.
constexpr qsizetype kMaximumCellText = 32767;

bool xmlCarries(char16_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
}

// Units from `at` that XML carries as they are: one, or two for a whole surrogate pair;
// 0 for a control character, U+FFFE, U+FFFF or half a pair.
qsizetype carriedAt(QStringView text, qsizetype at) {
  const QChar c = text.at(at);
  if (xmlCarries(c.unicode())) return 1;
  if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) return 2;
  return 0;
}

// The text without what XML cannot carry: a sheet holding one such character is a file no
// spreadsheet program opens. The text itself when it holds none, else a copy in `scratch`.
QStringView carriedText(QStringView text, QString* scratch) {
  qsizetype at = 0;
  while (at < text.size()) {
    const qsizetype units = carriedAt(text, at);
    if (units == 0) break;
    at += units;
  }
  if (at == text.size()) return text;
  scratch->clear();
  scratch->reserve(text.size());
  scratch->append(text.first(at));
  while (at < text.size()) {
    const qsizetype units = carriedAt(text, at);
    scratch->append(text.mid(at, units));
    at += qMax<qsizetype>(units, 1);
  }
  return *scratch;
}

}  // namespace

XlsxSheetWriter::XlsxSheetWriter(lxw_workbook* workbook, const QString& name) {
  const QByteArray utf8Name = carriedText(name, &scratch_).toUtf8();
  if (!name.isEmpty() && workbook_validate_sheet_name(workbook, utf8Name.constData()) == LXW_NO_ERROR)
    sheet_ = workbook_add_worksheet(workbook, utf8Name.constData());
  else
    sheet_ = workbook_add_worksheet(workbook, nullptr);
  dateFormat_ = workbook_add_format(workbook);
  dateTimeFormat_ = workbook_add_format(workbook);
  format_set_num_format(dateFormat_, "yyyy-mm-dd");
  format_set_num_format(dateTimeFormat_, "yyyy-mm-dd hh:mm:ss");
}

lxw_error XlsxSheetWriter::text(int row, int column, QStringView text) {
  text = carriedText(text.first(qMin(text.size(), kMaximumCellText)), &scratch_);
  const qsizetype needed = utf8_.requiredSpace(text.size()) + 1;
  if (buffer_.size() < needed) buffer_.resize(needed);
  char* end = utf8_.appendToBuffer(buffer_.data(), text);
  *end = '\0';
  return worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), buffer_.constData(), nullptr);
}

lxw_error XlsxSheetWriter::moment(int row, int column, QDate date, QTime time) {
  // Sheets count days from 1900; anything outside their calendar goes in as text.
  if (date.year() < 1900 || date.year() > 9999)
    return text(row, column, QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  lxw_datetime value{date.year(), date.month(),  date.day(),
                     time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
  const bool wholeDay = time == QTime(0, 0);
  return worksheet_write_datetime(sheet_, lxw_row_t(row), lxw_col_t(column), &value,
                                  wholeDay ? dateFormat_ : dateTimeFormat_);
}

lxw_error XlsxSheetWriter::cell(int row, int column, const QVariant& value) {
  if (value.isNull() || !value.isValid()) return LXW_NO_ERROR;
  if (isNumber(value)) {
    const double number = value.toDouble();
    if (!std::isfinite(number)) return LXW_NO_ERROR;
    return worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), number, nullptr);
  }
  switch (value.typeId()) {
    case QMetaType::QString:
      return text(row, column, *static_cast<const QString*>(value.constData()));
    case QMetaType::Bool:
      return worksheet_write_boolean(sheet_, lxw_row_t(row), lxw_col_t(column), value.toBool(), nullptr);
    case QMetaType::QDate: {
      const QDate day = *static_cast<const QDate*>(value.constData());
      return day.isValid() ? moment(row, column, day, QTime(0, 0)) : LXW_NO_ERROR;
    }
    case QMetaType::QDateTime: {
      const QDateTime& at = *static_cast<const QDateTime*>(value.constData());
      return at.isValid() ? moment(row, column, at.date(), at.time()) : LXW_NO_ERROR;
    }
    case QMetaType::QByteArray:
      return LXW_NO_ERROR;  // pictures and other blobs have no place in a sheet
    default:
      return text(row, column, value.toString());
  }
}

}  // namespace platform
