#pragma once

#include <cstdint>

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "platform/batch/RowValues.h"
#include "platform/model/DataSetModel.h"

namespace platform {

class ColumnStore;
class PendingChanges;

// Which slots show, and in which order: those the filters let through, sorted by the sort
// keys. Only slot numbers move; the values stay where they are. Text sorts in Chinese
// (pinyin) order, letter case aside, by ranks worked out the first time a column sorts and
// kept until its values change; nulls come first when ascending, and equal rows keep the
// loaded order: the order they were read in, or the one given with setLoadedOrder().
class RowArrangement {
 public:
  using RowFilter = std::function<bool(const RowValues&)>;

  void setSortKeys(const QList<SortKey>& keys) { sortKeys_ = keys; }
  QList<SortKey> sortKeys() const { return sortKeys_; }
  // Per column, the text a shown row's display text must contain, letter case aside.
  void setColumnFilters(const QHash<int, QString>& filters) { columnFilters_ = filters; }
  QHash<int, QString> columnFilters() const { return columnFilters_; }
  void setRowFilter(const RowFilter& filter) { rowFilter_ = filter; }
  bool hasRowFilter() const { return bool(rowFilter_); }

  // The order of the rows before any sort: the slots `order` lists, then every other slot by
  // number.
  // An empty list: by slot number. Forgotten by clear().
  void setLoadedOrder(std::vector<int> order);

  // Arranges the slots that are neither deleted nor gone afresh.
  // Slots from `heldFrom` on are read but not shown yet.
  void arrange(const ColumnStore& columns, const PendingChanges& changes, size_t heldFrom = SIZE_MAX);
  void clear();

  int rowCount() const { return int(shown_.size()); }
  // The slot shown in a row; -1 outside the rows.
  int slotAt(int row) const { return row >= 0 && row < rowCount() ? shown_[size_t(row)] : -1; }
  // The row showing a slot; -1 when it is not shown.
  int rowOf(int slot) const;
  // A new slot shows in a new last row, whatever the sort and filters.
  void appendRow(int slot);
  // Whether the row in `slot` passes the filters.
  bool passesFilters(const ColumnStore& columns, int slot) const;
  void removeRow(int row);

 private:
  void sort(const ColumnStore& columns, std::vector<int>& candidates);
  const std::vector<qint32>& textRanks(const ColumnStore& columns, int column);

  QList<SortKey> sortKeys_;
  QHash<int, QString> columnFilters_;
  RowFilter rowFilter_;

  std::vector<int> loadedOrder_;        // empty: by slot number
  std::vector<int> shown_;              // slots in row order
  mutable std::vector<int> positions_;  // slot → row, -1 hidden; built when first asked for
  mutable bool positionsValid_ = false;
  size_t slotCount_ = 0;

  struct Ranks {
    quint64 version = 0;
    std::vector<qint32> bySlot;  // -1 for null
  };
  std::map<int, Ranks> ranks_;  // by column; a map, so a column's ranks stay where they are
};

}  // namespace platform
