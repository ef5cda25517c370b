#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <vector>

#include "platform/batch/BatchTable.h"

namespace admin {

// The book classes of a batch table as a tree: a class hangs under the class whose level code
// is its parent code; one without a parent code, or whose parent is not there, is a top node.
// The nodes show the table's column "Text" and follow every add, delete, edit and renumbering
// of the rows, pending ones included. While frozen it waits and catches up when thawed, so
// that a renumbering of many rows rebuilds the tree once.
class ClassTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit ClassTreeModel(platform::BatchTable& classes, QObject* parent = nullptr);

  void freeze() { ++frozen_; }
  void thaw();

  // The table row of a node, and the node of a table row (invalid when it has none).
  int rowOf(const QModelIndex& index) const;
  QModelIndex indexOfRow(int row) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  using RowId = platform::BatchTable::RowId;
  struct Node {
    RowId rowId = -1;
    int parent = -1;  // node number; -1 for a top node
    int position = 0;
    QList<int> children;
  };
  struct Structure {
    std::vector<Node> nodes;
    QList<int> top;
    QHash<RowId, int> nodeOfRow;
  };

  void rowsChanged();
  Structure build() const;
  static void keepEveryNodeInReach(Structure& tree);
  static void numberPositions(Structure& tree);
  // The only difference between the present tree and `next`: one new last child, or one
  // leaf less. -1 when there is another.
  int appendedNode(const Structure& next) const;
  int removedNode(const Structure& next) const;
  bool sameShape(const Structure& next) const;
  bool samePlace(const Node& node, const Structure& next, int shiftAfter, int shiftedParent) const;
  const QList<int>& childrenOf(int node) const;
  QModelIndex indexOfNode(int node) const;
  void announceTexts();

  platform::BatchTable& classes_;
  int textColumn_ = -1;
  Structure tree_;
  int frozen_ = 0;
  bool stale_ = false;
};

}  // namespace admin
