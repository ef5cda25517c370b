/*
 * Holds the code categories and all their values as two batch tables. Moving the current category
 * re-filters the values to that category and makes its first row current. New values take the
 * category's id and the next free position, and every pending change in any category is written by
 * a single save().
 */
#include "admin/codes/BasicCodeLists.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace admin {

using platform::RowValues;

namespace {

const QString kCategory = QStringLiteral("DMFL");
const QString kPosition = QStringLiteral("CODE");
const QString kName = QStringLiteral("Name");

}  // namespace

BasicCodeLists::BasicCodeLists(const db::Database& database) : categories_(database), values_(database) {
  categories_.setReadOnly(true);
  values_.setTable(QStringLiteral("DMDZB"), QStringLiteral("Id"));
  // Positions outside the qint16 range are not accepted for CODE.
  values_.setIntegerRange(kPosition, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
  // The book and periodical columns that take these values hold 20 characters.
  values_.setMaxTextLength(kName, 20);
  // This connection is made before any made by the editor on the same signal, so the values are
  // already filtered when those slots run.
  QObject::connect(&categories_, &platform::DataSetModel::currentRowChanged, &values_,
                   [this] { showCurrentCategory(); });
}

void BasicCodeLists::open() {
  // Each table is read only once; calling open() again just refreshes the filter.
  if (!categories_.isOpen()) {
    categories_.open(QStringLiteral("SELECT * FROM DMMC ORDER BY Id"));
    categories_.setDisplayLabel(kName, QStringLiteral("代码分类"));
  }
  if (!values_.isOpen()) {
    values_.open(QStringLiteral("SELECT * FROM DMDZB ORDER BY CODE, Id"));
    values_.setDisplayLabel(kPosition, QStringLiteral("编号"));
    values_.setDisplayLabel(kName, QStringLiteral("名称"));
  }
  showCurrentCategory();
}

void BasicCodeLists::reload() {
  // Only the values are re-read; the categories are read-only and keep their current row.
  values_.reload();
  showCurrentCategory();
}

void BasicCodeLists::showCurrentCategory() {
  if (!values_.isOpen()) return;
  const int row = categories_.currentRow();
  // With no current category the id is -1.
  currentCategoryId_ = row < 0 ? -1 : categories_.value(row, QStringLiteral("Id")).toInt();
  const int category = currentCategoryId_;
  values_.setRowFilter([category](const RowValues& value) {
    const QVariant kind = value.value(kCategory);
    // Values with a null DMFL match no category, so they are never shown.
    return !kind.isNull() && kind.toInt() == category;
  });
  values_.setCurrentRow(values_.rowCount() > 0 ? 0 : -1);
}

int BasicCodeLists::nextPosition() const {
  const int shown = values_.rowCount();
  if (shown == 0) return 1;
  // Values without a position sort first: the last one has the highest position there is.
  std::optional<int> highest;
  // All shown rows are scanned, not just the last one. For example, positions null, 3 and 5 give
  // 6, while three values all without a position give 4.
  for (int row = 0; row < shown; ++row) {
    const QVariant position = values_.value(row, kPosition);
    if (!position.isNull()) highest = std::max(highest.value_or(position.toInt()), position.toInt());
  }
  return highest ? *highest + 1 : shown + 1;
}

int BasicCodeLists::append() {
  // Returns -1 without adding when there is no category or the values were never read.
  if (currentCategoryId_ < 0 || !values_.isOpen()) return -1;
  return values_.appendRow({{kCategory, currentCategoryId_}, {kPosition, nextPosition()}});
}

void BasicCodeLists::removeCurrent() {
  const int row = values_.currentRow();
  if (!values_.isOpen() || row < 0) return;
  values_.deleteRow(row);
}

bool BasicCodeLists::save(QString* error) {
  if (values_.save()) return true;
  // The message is written only on failure; on success `error` is left as it was.
  if (error) *error = values_.lastError();
  return false;
}

}  // namespace admin
