/*
 * Serves the rows given at construction straight through value(), with a display label looked up
 * for each column.
 */
#include "ReportTestModel.h"

ReportTestModel::ReportTestModel(QStringList fields, QList<QVariantList> rows, QObject* parent)
    : platform::DataSetModel(parent), fields_(std::move(fields)), rows_(std::move(rows)) {}

int ReportTestModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReportTestModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant ReportTestModel::data(const QModelIndex& index, int role) const {
  // Display and edit roles both give the stored value unchanged. An invalid index falls to value's
  // range check and gives an empty variant.
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return value(index.row(), index.column());
}

QString ReportTestModel::displayLabel(int column) const {
  // A column without a label set shows its field name.
  return labels_.value(column, fields_.at(column));
}

QVariant ReportTestModel::value(int row, int column) const {
  if (row < 0 || row >= rows_.size() || column < 0 || column >= fields_.size()) return {};
  return rows_.at(row).value(column);
}
