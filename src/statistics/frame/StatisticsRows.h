#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "platform/model/DataSetModel.h"

namespace db {
class Query;
}

namespace statistics {

// The rows one statement of a statistics window read, every row of its result.
struct RowSet {
  QStringList fields;
  std::vector<QVariantList> rows;

  // Hears the rows read so far (0 before the first); false: stop reading.
  using Progress = std::function<bool(int rowsRead)>;
  // Every row of `query`, which has run. Stopped by `progress`, the set is empty and false is
  // returned. Throws db::DbError when the reading fails midway.
  static bool read(db::Query& query, RowSet& into, const Progress& progress = {});
};

// A statistics list: the rows of its last run, read only, sorted and filtered in place, with
// an optional row number column (the position of the row as shown, from 1).
class StatisticsRows : public platform::DataSetModel {
  Q_OBJECT

 public:
  explicit StatisticsRows(QObject* parent = nullptr);

  // A computed column `field` numbering the shown rows; it is neither read nor sorted by.
  void setRowNumberField(const QString& field);
  // Titles by field, for the fields the statement names without one.
  void setLabels(const QHash<QString, QString>& labels) { labels_ = labels; }

  // Shows `rows`, which the model takes over, standing on the first; sort keys and filters
  // stay in force.
  void show(RowSet&& rows);
  void clear();
  // The row the list stands on; -1 for none. Detail lists and field panels follow it.
  int currentRow() const override { return current_; }
  void setCurrentRow(int row) override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  QString fieldName(int column) const override;
  QString displayLabel(int column) const override;
  void setDisplayLabel(int column, const QString& label) override;
  bool isDataField(int column) const override { return column != rowNumberColumn(); }
  using platform::DataSetModel::value;
  QVariant value(int row, int column) const override;

  void setSortKeys(const QList<platform::SortKey>& keys) override;
  QList<platform::SortKey> sortKeys() const override { return sortKeys_; }
  void setColumnFilters(const QHash<int, QString>& filters) override;
  QHash<int, QString> columnFilters() const override { return filters_; }

 private:
  int rowNumberColumn() const { return rowNumberField_.isEmpty() ? -1 : int(rows_.fields.size()); }
  QVariant storedValue(int setRow, int column) const;
  void arrangeRows();
  void reset(const std::function<void()>& change, bool keepCurrent);

  RowSet rows_;
  QString rowNumberField_;
  QHash<QString, QString> labels_;
  std::vector<int> shown_;  // rows of the set in the order shown
  QList<platform::SortKey> sortKeys_;
  QHash<int, QString> filters_;
  int current_ = -1;
};

}  // namespace statistics
