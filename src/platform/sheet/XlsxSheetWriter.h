#pragma once

#include <xlsxwriter.h>

#include <QByteArray>
#include <QDate>
#include <QStringEncoder>
#include <QTime>
#include <QVariant>

namespace platform {

// Rows a sheet can hold, a title row included.
constexpr int kMaximumSheetRows = 1048576;

// Writes the cells of one sheet: numbers stay numbers, dates are real dates (yyyy-mm-dd),
// texts are cut to what a cell holds and lose the characters XML cannot carry (controls but
// tab and line ends, U+FFFE, U+FFFF, half a surrogate pair), sheet names too. Its formats and a text buffer
// are shared by every cell, so a cell costs no allocation of its own.
class XlsxSheetWriter {
 public:
  // Adds a sheet (named, or the default name when `name` is empty or refused) to `workbook`.
  XlsxSheetWriter(lxw_workbook* workbook, const QString& name);

  bool isValid() const { return sheet_ != nullptr; }
  lxw_worksheet* sheet() const { return sheet_; }
  lxw_error text(int row, int column, QStringView text);
  lxw_error moment(int row, int column, QDate date, QTime time);
  lxw_error cell(int row, int column, const QVariant& value);

 private:
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* dateFormat_ = nullptr;
  lxw_format* dateTimeFormat_ = nullptr;
  // Stateless: a surrogate half left by the cut must not leak into the next cell.
  QStringEncoder utf8_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
  QByteArray buffer_;
  QString scratch_;
};

}  // namespace platform
