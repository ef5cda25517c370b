/*
 * Turns one sheet row into bind values for the staging table, one for each of the kind's columns
 * in order, each read from its mapped sheet column. convert picks the value by the column's type,
 * and refusal words the reason for the first cell refused. append then removes the row's partial
 * values, so the list is left as it was.
 */
#include "archivetools/import/StagingRow.h"

#include <cmath>
#include <limits>

#include "common/NumberRoutines.h"
#include "platform/DateText.h"
#include "platform/db/Query.h"

namespace archivetools {

namespace {

// A whole number, also when written with a zero fraction ("12.0"); a true fraction is refused.
bool wholeNumber(const QString& text, QVariant* value) {
  bool isInteger = false;
  // Base 10 after trimming, so "012" reads as 12.
  const int integer = QStringView(text).trimmed().toInt(&isInteger, 10);
  if (isInteger) {
    *value = integer;
    return true;
  }
  if (!common::IsFloatText(text)) return false;
  const double number = common::FloatTextValue(text);
  // For example, "12.0" passes as 12, while "12.5" or any value whose magnitude exceeds the int
  // maximum is refused.
  if (std::floor(number) != number || std::fabs(number) > std::numeric_limits<int>::max()) return false;
  *value = int(number);
  return true;
}

}  // namespace

bool StagingRow::convert(const StagingColumn& column, const QString& text, QVariant* value) const {
  if (column.type == CellValueType::Text) {
    const QString stored = column.trimmed ? text.trimmed() : text;
    // A width of 0 or less sets no limit. The length is measured after trimming when the column
    // trims.
    if (column.width > 0 && stored.size() > column.width) return false;
    if (!stored.isEmpty())
      *value = stored;
    else  // a null QString would be bound as NULL
      *value = column.emptyIsNull ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral(""));
    return true;
  }
  const QString trimmed = text.trimmed();
  switch (column.type) {
    case CellValueType::Date: {
      if (trimmed.isEmpty()) {
        *value = db::dateParameter(dialect_, QDate());
        return true;
      }
      // Bound as a date: the bulk insert writes it as each engine reads it.
      const QDate date = platform::parseTypedDate(trimmed);
      *value = date.isValid() ? QVariant(date) : db::dateParameter(dialect_, date);
      // An unreadable date still sets a value but returns false, so append drops it with the rest
      // of the row.
      return date.isValid();
    }
    case CellValueType::Integer:
      if (trimmed.isEmpty()) {
        *value = 0;
        return true;
      }
      return wholeNumber(trimmed, value);
    case CellValueType::Real:
      if (trimmed.isEmpty()) {
        *value = 0.0;
        return true;
      }
      {
        double amount = 0.0;
        if (!common::ReadAmountText(trimmed, &amount)) return false;
        *value = amount;
        return true;
      }
    case CellValueType::Text:
      break;
  }
  return false;
}

QString StagingRow::refusal(const StagingColumn& column, int sheetColumn, const QString& text) {
  const QString cell = QStringLiteral("第%1列：“%2”").arg(sheetColumn).arg(text.trimmed());
  switch (column.type) {
    case CellValueType::Text:
      // Text is refused only for its length, so this message gives the width instead of quoting
      // the cell.
      return QStringLiteral("第%1列不能超过%2个字符！").arg(sheetColumn).arg(column.width);
    case CellValueType::Date:
      return cell + QStringLiteral("不是有效的日期");
    case CellValueType::Integer:
      return cell + QStringLiteral("不是有效的整数");
    case CellValueType::Real:
      break;
  }
  return cell + QStringLiteral("不是有效的数字");
}

bool StagingRow::append(const platform::WorkbookSheet& sheet, int row, QVariantList* values,
                        QString* why) const {
  const qsizetype start = values->size();
  for (qsizetype i = 0; i < kind_.columns.size(); ++i) {
    QVariant value;
    const QString text = sheet.cell(sheetColumns_.at(i) - 1, row);
    if (!convert(kind_.columns.at(i), text, &value)) {
      // Cutting back to start removes only this row's values; the values of rows added before
      // stay.
      values->resize(start);
      if (why) *why = refusal(kind_.columns.at(i), sheetColumns_.at(i), text);
      return false;
    }
    values->append(value);
  }
  return true;
}

}  // namespace archivetools
