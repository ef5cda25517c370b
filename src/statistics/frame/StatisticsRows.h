#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/batch/PendingChanges.h"
#include "platform/batch/RowArrangement.h"
#include "platform/model/DataSetModel.h"
#include "statistics/frame/RowSet.h"

namespace statistics {

// A statistics list: the rows of its last run, read only, with an optional row number column
// (the position of the row as shown, from 1). Sort and filters are those of every other list
// (platform::RowArrangement): text in pinyin order, letter case aside, nulls first.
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
  // Rows of the same fields read after those shown, shown after them in the sort and filters
  // in force: a list filling while it is read. The list stays on its row.
  void append(RowSet&& more);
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
  QList<platform::SortKey> sortKeys() const override { return arrangement_.sortKeys(); }
  void setColumnFilters(const QHash<int, QString>& filters) override;
  QHash<int, QString> columnFilters() const override { return filters_; }

 private:
  int rowNumberColumn() const { return rowNumberField_.isEmpty() ? -1 : rows_.fieldCount(); }
  bool isNumber(int column) const;
  void reset(const std::function<void()>& change, bool keepCurrent);

  RowSet rows_;
  platform::PendingChanges unchanged_;  // nothing is ever pending; the arrangement asks
  platform::RowArrangement arrangement_;
  QString rowNumberField_;
  QHash<QString, QString> labels_;
  QHash<int, QString> filters_;  // as set; the arrangement has them trimmed
  int current_ = -1;
};

}  // namespace statistics
