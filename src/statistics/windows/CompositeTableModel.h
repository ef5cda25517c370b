#pragma once

#include <QList>
#include <vector>

#include "platform/model/DataSetModel.h"
#include "statistics/composite/CompositeTable.h"

namespace statistics {

// A column of a composite statement's grid: one text or one figure of its rows.
struct CompositeColumn {
  QString field;
  QString label;
  int text = -1;    // a CompositeTable::Text, or -1
  int figure = -1;  // a CompositeTable::Figure, or -1
};

// The rows of a composite statement as the grid shows and the report prints them. Sorting and
// filtering rearrange an index over the rows; the rows themselves stay as read.
class CompositeTableModel : public platform::DataSetModel {
  Q_OBJECT

 public:
  CompositeTableModel(QList<CompositeColumn> columns, QObject* parent = nullptr);

  // Shows `table`, which the model takes over; sort keys and filters stay in force.
  void show(CompositeTable&& table);
  void clear() { show(CompositeTable()); }
  const CompositeTable& table() const { return table_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  QString fieldName(int column) const override { return columns_[column].field; }
  QString displayLabel(int column) const override { return columns_[column].label; }
  void setDisplayLabel(int column, const QString& label) override { columns_[column].label = label; }
  using platform::DataSetModel::value;
  QVariant value(int row, int column) const override;

  void setSortKeys(const QList<platform::SortKey>& keys) override;
  QList<platform::SortKey> sortKeys() const override { return sortKeys_; }
  void setColumnFilters(const QHash<int, QString>& filters) override;
  QHash<int, QString> columnFilters() const override { return filters_; }

 private:
  QVariant storedValue(int tableRow, int column) const;
  bool passesFilters(int tableRow) const;
  void arrangeRows();

  QList<CompositeColumn> columns_;
  CompositeTable table_;
  std::vector<int> shown_;  // table rows in the order shown
  QList<platform::SortKey> sortKeys_;
  QHash<int, QString> filters_;
};

}  // namespace statistics
