/*
 * Applies one batch edit to one field of every row of a BatchTable, all or none. apply finds the
 * field by its trimmed title and refuses a read-only or closed table. It then asks newValue for
 * each row's value. newValue takes the content as it is for Replace, or gets text from computed
 * for the other modes. It then converts that text for the column. Only when every row has a value
 * does apply write them. lastError_ is shared: the helpers set the reason and apply prefixes the
 * row.
 */
#include "archivetools/columns/BatchModification.h"

#include <cmath>
#include <limits>
#include <vector>

#include "common/NumberRoutines.h"
#include "platform/batch/BatchTable.h"
#include "platform/batch/FieldValue.h"
#include "platform/model/NumericValue.h"

namespace archivetools {

namespace {

// Whole-number columns are 32-bit on both engines.
bool fitsWholeNumberColumn(double number) {
  // Both bounds are inclusive: -2147483648 fits, 2147483648 does not.
  return number >= double(std::numeric_limits<qint32>::min()) &&
         number <= double(std::numeric_limits<qint32>::max());
}

}  // namespace

BatchModification::BatchModification(platform::BatchTable& table) : table_(table) {}

bool BatchModification::apply(const QString& displayName, BatchMode mode, const QString& content) {
  // Cleared first so a success leaves no message from an earlier call.
  lastError_.clear();
  const int column = platform::FieldByDisplayName(&table_, displayName.trimmed());
  // A negative column means no field has that title; fields that are not data fields are refused
  // too.
  if (column < 0 || !table_.isDataField(column)) {
    lastError_ = QStringLiteral("没有名为“%1”的数据列").arg(displayName.trimmed());
    return false;
  }
  if (table_.isReadOnly() || !table_.isOpen()) {
    lastError_ = QStringLiteral("数据为只读，不能修改");
    return false;
  }
  // Every new value is worked out first, so a failing row leaves every row as it was.
  std::vector<QVariant> values;
  values.reserve(size_t(table_.rowCount()));
  for (int row = 0; row < table_.rowCount(); ++row) {
    const std::optional<QVariant> value = newValue(row, column, mode, content);
    if (!value) {
      // The helper left the reason in lastError_; it gets the 1-based row, so a zero divisor on
      // row index 2 reads "第3行：除数为零".
      lastError_ = QStringLiteral("第%1行：%2").arg(row + 1).arg(lastError_);
      return false;
    }
    values.push_back(*value);
  }
  // Reached only when every row produced a value, so setValue is never called for a partial batch.
  for (int row = 0; row < int(values.size()); ++row) table_.setValue(row, column, values[size_t(row)]);
  // Leaves the last row current whenever there is at least one row.
  if (!values.empty()) table_.setCurrentRow(int(values.size()) - 1);
  return true;
}

std::optional<QVariant> BatchModification::newValue(int row, int column, BatchMode mode,
                                                    const QString& content) {
  const std::optional<QString> text = mode == BatchMode::Replace
                                          ? std::optional(content)
                                          : computed(table_.value(row, column), mode, content);
  if (!text) return std::nullopt;
  const platform::FieldKind kind = table_.fieldKind(column);
  // Only arithmetic results are range-checked here, e.g. 2000000000 × 2 = 4e9 fails; Replace text
  // goes straight to valueForColumn.
  if (kind == platform::FieldKind::Integer && mode != BatchMode::Replace &&
      !fitsWholeNumberColumn(text->toDouble())) {
    lastError_ = QStringLiteral("结果超出范围");
    return std::nullopt;
  }
  QString refusal;
  const std::optional<QVariant> value =
      platform::valueForColumn(kind, table_.displayLabel(column), *text, &refusal);
  // valueForColumn's refusal becomes the reason apply reports.
  if (!value) lastError_ = refusal;
  return value;
}

std::optional<QString> BatchModification::computed(const QVariant& current, BatchMode mode,
                                                   const QString& content) {
  double number = 0;
  // A cell that does not convert, or converts to NaN or infinity, stops the row before the content
  // is read.
  if (!platform::toNumber(current, &number) || !std::isfinite(number)) {
    lastError_ = QStringLiteral("数据不是数值");
    return std::nullopt;
  }
  if (!common::IsFloatText(content)) {
    lastError_ = QStringLiteral("修改内容不是数值");
    return std::nullopt;
  }
  const double operand = common::FloatTextValue(content);
  // operand == 0 is also true for -0, so both are refused.
  if (mode == BatchMode::Divide && operand == 0) {
    lastError_ = QStringLiteral("除数为零");
    return std::nullopt;
  }
  const double result = mode == BatchMode::Add        ? number + operand
                        : mode == BatchMode::Subtract ? number - operand
                        : mode == BatchMode::Multiply ? number * operand
                                                      : number / operand;
  // Overflow yields infinity, e.g. 1e308 × 10, and is refused rather than written.
  if (!std::isfinite(result)) {
    lastError_ = QStringLiteral("结果超出范围");
    return std::nullopt;
  }
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 becomes "0.3", not
  // 0.30000000000000004.
  return QString::number(result, 'g', 15);
}

}  // namespace archivetools
