#include "platform/sheet/XlsxGridWriter.h"

#include <xlsxwriter.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <cmath>
#include <cstdio>

#include "platform/model/DataSetModel.h"
#include "platform/model/NumericValue.h"

namespace platform {

namespace {

// The longest text a cell can hold.
constexpr qsizetype maximumCellText = 32767;
// Rows a sheet can hold, the title row included.
constexpr int maximumSheetRows = 1048576;

// Everything the cells of one sheet share: its formats and a text buffer reused by every cell,
// so a cell costs no allocation of its own.
struct SheetWriter {
  lxw_worksheet* sheet = nullptr;
  lxw_format* dateFormat = nullptr;
  lxw_format* dateTimeFormat = nullptr;
  // Stateless: a surrogate half left by the cut must not leak into the next cell.
  QStringEncoder utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
  QByteArray buffer;

  lxw_error text(int row, int column, QStringView text) {
    text = text.first(qMin(text.size(), maximumCellText));
    const qsizetype needed = utf8.requiredSpace(text.size()) + 1;
    if (buffer.size() < needed) buffer.resize(needed);
    char* end = utf8.appendToBuffer(buffer.data(), text);
    *end = '\0';
    return worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), buffer.constData(), nullptr);
  }

  lxw_error moment(int row, int column, QDate date, QTime time) {
    // Sheets count days from 1900; anything outside their calendar goes in as text.
    if (date.year() < 1900 || date.year() > 9999)
      return text(row, column, QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    lxw_datetime value{date.year(), date.month(),  date.day(),
                       time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
    const bool wholeDay = time == QTime(0, 0);
    return worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(column), &value,
                                    wholeDay ? dateFormat : dateTimeFormat);
  }

  lxw_error cell(int row, int column, const QVariant& value) {
    if (value.isNull() || !value.isValid()) return LXW_NO_ERROR;
    if (isNumber(value)) {
      const double number = value.toDouble();
      if (!std::isfinite(number)) return LXW_NO_ERROR;
      return worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), number, nullptr);
    }
    switch (value.typeId()) {
      case QMetaType::QString:
        return text(row, column, *static_cast<const QString*>(value.constData()));
      case QMetaType::Bool:
        return worksheet_write_boolean(sheet, lxw_row_t(row), lxw_col_t(column), value.toBool(), nullptr);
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
};

// `rows` are the model rows to write, in order; all shown rows when it is null.
lxw_error writeRows(lxw_workbook* workbook, const DataSetModel& model, const QList<int>* rows,
                    const QList<ExportColumn>& columns) {
  SheetWriter writer;
  writer.sheet = workbook_add_worksheet(workbook, nullptr);
  if (!writer.sheet) return LXW_ERROR_MEMORY_MALLOC_FAILED;
  writer.dateFormat = workbook_add_format(workbook);
  writer.dateTimeFormat = workbook_add_format(workbook);
  format_set_num_format(writer.dateFormat, "yyyy-mm-dd");
  format_set_num_format(writer.dateTimeFormat, "yyyy-mm-dd hh:mm:ss");

  for (int index = 0; index < columns.size(); ++index)
    if (lxw_error failed = writer.text(0, index, columns[index].title)) return failed;
  const int count = rows ? int(rows->size()) : model.rowCount();
  if (count >= maximumSheetRows) return LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
  QList<int> modelColumns;
  for (const ExportColumn& column : columns) modelColumns.append(column.column);
  for (int line = 0; line < count; ++line) {
    const int row = rows ? rows->at(line) : line;
    for (int index = 0; index < modelColumns.size(); ++index)
      if (lxw_error failed = writer.cell(line + 1, index, model.value(row, modelColumns[index])))
        return failed;
  }
  return LXW_NO_ERROR;
}

// Creates an empty, not yet existing file in the target's folder; empty when that fails.
QString reserveTemporaryFile(const QFileInfo& target) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString name = QStringLiteral(".%1.%2.part")
                             .arg(target.fileName())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QFile file(target.dir().filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return file.fileName();
    if (!file.exists()) return {};  // not a clash of names: the folder refuses new files
  }
  return {};
}

QString describe(lxw_error failure) {
  return QString::fromUtf8(lxw_strerror(failure));
}

bool fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace

bool XlsxGridWriter::write(DataSetModel& model, const QList<ExportColumn>& columns, const QString& path,
                           QString* error) {
  while (model.canFetchMore(QModelIndex())) model.fetchMore(QModelIndex());
  return writeFile(model, nullptr, columns, path, error);
}

bool XlsxGridWriter::write(const DataSetModel& model, const QList<int>& rows,
                           const QList<ExportColumn>& columns, const QString& path, QString* error) {
  return writeFile(model, &rows, columns, path, error);
}

bool XlsxGridWriter::writeFile(const DataSetModel& model, const QList<int>* rows,
                               const QList<ExportColumn>& columns, const QString& path, QString* error) {
  const QFileInfo target(path);
  const QString temporary = reserveTemporaryFile(target);
  if (temporary.isEmpty())
    return fail(error, QStringLiteral("cannot create a file in %1").arg(target.path()));

  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(temporary).constData(), &options);
  if (!workbook) {
    QFile::remove(temporary);
    return fail(error, QStringLiteral("out of memory"));
  }
  const lxw_error written = writeRows(workbook, model, rows, columns);
  // Closing writes the file; it must run even after a failure to release the workbook.
  const lxw_error closed = workbook_close(workbook);
  if (written != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
    QFile::remove(temporary);
    return fail(error, describe(written != LXW_NO_ERROR ? written : closed));
  }

  if (target.exists()) QFile::setPermissions(temporary, QFile::permissions(path));
  // rename(2) replaces the target in one step; QFile::rename refuses an existing target.
  if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(temporary);
    return fail(error, QStringLiteral("cannot replace %1").arg(path));
  }
  return true;
}

}  // namespace platform
