/*
 * Keeps all rows in rows_ and reads them through order_, a permutation that sorting rewrites,
 * while shown_ counts how many of the ordered rows a view may see. With a batch size, shown_
 * starts at one batch and fetchMore raises it a batch at a time. Sorting resets the model but
 * keeps shown_, so the same number of rows stays visible in the new order. Filters are only
 * stored.
 */
#pragma once

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <numeric>

#include "platform/model/DataSetModel.h"

// A data set held in memory for tests. With a batch size it hands its rows out in batches, as
// a lazily fetched query does; sorting by the first key reorders the shown rows.
class SheetTableModel : public platform::DataSetModel {
 public:
  SheetTableModel(QStringList fields, QStringList labels, QList<QVariantList> rows, int batch = 0)
      : fields_(std::move(fields)), labels_(std::move(labels)), rows_(std::move(rows)), order_(rows_.size()) {
    std::iota(order_.begin(), order_.end(), 0);
    // Example: 10 rows with batch 4 show 4, then fetchMore adds 4 and then 2. Batch 0 shows all 10
    // at once, so nothing is left to fetch.
    shown_ = batch > 0 ? std::min<int>(batch, int(rows_.size())) : int(rows_.size());
    batch_ = batch;
  }

  using platform::DataSetModel::value;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : shown_;
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : int(fields_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const QVariant stored = value(index.row(), index.column());
    // Dates display as yyyy-MM-dd and everything else as its string form; only the display role
    // has data.
    if (stored.typeId() == QMetaType::QDate) return stored.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return stored.toString();
  }
  bool canFetchMore(const QModelIndex& parent) const override {
    return !parent.isValid() && shown_ < rows_.size();
  }
  void fetchMore(const QModelIndex& parent) override {
    if (!canFetchMore(parent)) return;
    const int more = std::min<int>(batch_, int(rows_.size()) - shown_);
    beginInsertRows(QModelIndex(), shown_, shown_ + more - 1);
    shown_ += more;
    endInsertRows();
  }

  QString fieldName(int column) const override { return fields_.value(column); }
  QString displayLabel(int column) const override {
    // An empty or missing label falls back to the field name.
    return labels_.value(column).isEmpty() ? fields_.value(column) : labels_.value(column);
  }
  void setDisplayLabel(int column, const QString& label) override { labels_[column] = label; }
  // row indexes the sorted order, not the loaded rows.
  QVariant value(int row, int column) const override { return rows_[order_[row]].value(column); }

  void setSortKeys(const QList<platform::SortKey>& keys) override {
    beginResetModel();
    keys_ = keys;
    // order_ is reset to load order first, so clearing the keys restores it and every sort starts
    // from load order.
    std::iota(order_.begin(), order_.end(), 0);
    if (!keys.isEmpty()) {
      const platform::SortKey key = keys.first();
      // Only the first key counts, and values compare as text, so "10" sorts before "9".
      std::stable_sort(order_.begin(), order_.end(), [&](int left, int right) {
        const QString a = rows_[left].value(key.column).toString();
        const QString b = rows_[right].value(key.column).toString();
        return key.order == Qt::AscendingOrder ? a < b : b < a;
      });
    }
    endResetModel();
  }
  QList<platform::SortKey> sortKeys() const override { return keys_; }
  void setColumnFilters(const QHash<int, QString>& filters) override { filters_ = filters; }
  QHash<int, QString> columnFilters() const override { return filters_; }

 private:
  QStringList fields_;
  QStringList labels_;
  QList<QVariantList> rows_;
  QList<int> order_;
  QList<platform::SortKey> keys_;
  QHash<int, QString> filters_;
  int shown_ = 0;
  int batch_ = 0;
};
