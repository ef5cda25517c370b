/*
 * Works out one column's footer over every row the model reports: a fixed text, the row count, the
 * count of non-empty cells, or the sum of the values that read as numbers. Text then renders a sum
 * through the column's display format, counts as plain integers and a fixed text as it stands.
 */
#include "platform/grid/FooterTotals.h"

#include "platform/model/DataSetModel.h"
#include "platform/model/NumericValue.h"

namespace platform {

// Only invalid values, null values and strings that are blank after trimming count as empty; a
// zero or any other non-string value is never empty.
bool FooterTotals::isEmptyCell(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return true;
  return value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

QVariant FooterTotals::value(const DataSetModel& model, int column, const ColumnFooter& footer) {
  switch (footer.kind) {
    case FooterKind::None:
      return {};
    case FooterKind::Text:
      return footer.text;
    case FooterKind::Count: {
      qlonglong count = 0;
      for (int row = 0; row < model.rowCount(); ++row)
        if (!isEmptyCell(model.value(row, column))) ++count;
      return count;
    }
    case FooterKind::Rows:
      return qlonglong(model.rowCount());
    case FooterKind::Sum: {
      double sum = 0;
      for (int row = 0; row < model.rowCount(); ++row) {
        double number = 0;
        // Values toNumber turns down, such as words or blanks, add nothing, so a column without
        // numbers sums to 0.
        if (toNumber(model.value(row, column), &number)) sum += number;
      }
      return sum;
    }
  }
  // Reached only for a kind outside the enumerators.
  return {};
}

QString FooterTotals::text(const DataSetModel& model, int column, const ColumnFooter& footer,
                           const DisplayFormat& format) {
  const QVariant total = value(model, column, footer);
  switch (footer.kind) {
    case FooterKind::Sum:
      return format.format(total.toDouble());
    case FooterKind::Count:
    case FooterKind::Rows:
      return QString::number(total.toLongLong());
    default:
      return total.toString();
  }
}

}  // namespace platform
