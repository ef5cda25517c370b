/*
 * Builds a parent and child structure of node numbers from the batch table's LvCode and
 * ParentLvCode columns and serves it to views as a one-column item model. Each node keeps its row
 * id, so it can be found again after rows move. Every table signal reruns rowsChanged, which
 * builds a fresh structure and compares it with the present one. A text edit, one appended leaf or
 * one removed leaf is announced exactly; anything else resets the model. Index internal ids are
 * node numbers in the present structure.
 */
#include "admin/classes/ClassTreeModel.h"

namespace admin {

namespace {

// Trimmed, so a code and a parent code that differ only in surrounding spaces still match.
QString trimmedText(const platform::BatchTable& classes, int row, int column) {
  return classes.value(row, column).toString().trimmed();
}

}  // namespace

ClassTreeModel::ClassTreeModel(platform::BatchTable& classes, QObject* parent)
    : QAbstractItemModel(parent), classes_(classes) {
  // Every change the table reports, including a reset, goes through rowsChanged, which a freeze
  // defers.
  const auto changed = [this] { rowsChanged(); };
  connect(&classes_, &QAbstractItemModel::modelReset, this, changed);
  connect(&classes_, &QAbstractItemModel::rowsInserted, this, changed);
  connect(&classes_, &QAbstractItemModel::rowsRemoved, this, changed);
  connect(&classes_, &QAbstractItemModel::dataChanged, this, changed);
  connect(&classes_, &QAbstractItemModel::layoutChanged, this, changed);
  // Installed directly: no view is attached yet, so there is nothing to announce.
  tree_ = build();
}

void ClassTreeModel::thaw() {
  // Only the thaw that brings the count back to zero catches up, and only if a change arrived
  // while frozen. Two freezes need two thaws.
  if (--frozen_ > 0 || !stale_) return;
  stale_ = false;
  rowsChanged();
}

ClassTreeModel::Structure ClassTreeModel::build() const {
  Structure next;
  const int rows = classes_.rowCount();
  const int lvCodeColumn = classes_.columnOf(QStringLiteral("LvCode"));
  const int parentColumn = classes_.columnOf(QStringLiteral("ParentLvCode"));
  // Node n starts as table row n, so node numbers are the row numbers at the moment of building.
  next.nodes.resize(size_t(rows));
  QHash<QString, int> nodeOfCode;
  nodeOfCode.reserve(rows);
  for (int row = 0; row < rows; ++row) {
    next.nodes[size_t(row)].rowId = classes_.rowId(row);
    next.nodeOfRow.insert(classes_.rowId(row), row);
  }
  // Backwards, so that of two classes with one code the first holds the children.
  for (int row = rows - 1; row >= 0; --row) nodeOfCode.insert(trimmedText(classes_, row, lvCodeColumn), row);
  for (int row = 0; row < rows; ++row) {
    const QString parentCode = trimmedText(classes_, row, parentColumn);
    // An empty parent code, or one that names no class, makes a top node.
    const int parent = parentCode.isEmpty() ? -1 : nodeOfCode.value(parentCode, -1);
    // A class that names its own code as parent becomes a top node, not its own child.
    next.nodes[size_t(row)].parent = parent == row ? -1 : parent;
    if (next.nodes[size_t(row)].parent >= 0)
      next.nodes[size_t(next.nodes[size_t(row)].parent)].children.append(row);
  }
  // Cycles are broken before numbering, because numberPositions builds the top list from the
  // parents of -1 that cut nodes only get here.
  keepEveryNodeInReach(next);
  numberPositions(next);
  return next;
}

void ClassTreeModel::keepEveryNodeInReach(Structure& tree) {
  // Classes that are each other's ancestors reach no top node: the first of them becomes one,
  // so that every class shows and the save can say what is wrong.
  std::vector<bool> reached(tree.nodes.size(), false);
  // Marks a node and everything below it, depth first, with an explicit stack.
  const auto reach = [&](int from) {
    QList<int> pending{from};
    while (!pending.isEmpty()) {
      const int node = pending.takeLast();
      reached[size_t(node)] = true;
      pending.append(tree.nodes[size_t(node)].children);
    }
  };
  const int count = int(tree.nodes.size());
  for (int node = 0; node < count; ++node)
    if (tree.nodes[size_t(node)].parent < 0) reach(node);
  // Example: rows 0 and 1 name each other as parent, so neither is reached. Row 0 is taken out of
  // row 1's children and made a top node. Reaching it then marks row 1, which stays its child.
  for (int node = 0; node < count; ++node) {
    if (reached[size_t(node)]) continue;
    Node& cut = tree.nodes[size_t(node)];
    // An unreached node always has a parent here, because every parentless node was reached above.
    tree.nodes[size_t(cut.parent)].children.removeOne(node);
    cut.parent = -1;
    reach(node);
  }
}

void ClassTreeModel::numberPositions(Structure& tree) {
  // Top nodes are listed in row order, as the child lists already are, so positions follow row
  // order.
  for (int node = 0; node < int(tree.nodes.size()); ++node)
    if (tree.nodes[size_t(node)].parent < 0) tree.top.append(node);
  const auto place = [&tree](const QList<int>& siblings) {
    for (int position = 0; position < siblings.size(); ++position)
      tree.nodes[size_t(siblings.at(position))].position = position;
  };
  place(tree.top);
  for (const Node& node : tree.nodes) place(node.children);
}

// Checks that a present node sits in next under the same parent row and at the expected position.
// Under parent row shiftedParent, positions after shiftAfter are expected one lower. Example:
// removing the leaf at position 1 under parent row 7 passes 1 and 7, so a sibling at position 3
// must be at 2.
bool ClassTreeModel::samePlace(const Node& node, const Structure& next, int shiftAfter,
                               int shiftedParent) const {
  const auto found = next.nodeOfRow.constFind(node.rowId);
  // A row missing from next is not in the same place.
  if (found == next.nodeOfRow.cend()) return false;
  const Node& other = next.nodes[size_t(*found)];
  const RowId parentRow = node.parent < 0 ? -1 : tree_.nodes[size_t(node.parent)].rowId;
  const RowId otherParentRow = other.parent < 0 ? -1 : next.nodes[size_t(other.parent)].rowId;
  if (parentRow != otherParentRow) return false;
  const int expected =
      parentRow == shiftedParent && node.position > shiftAfter ? node.position - 1 : node.position;
  return other.position == expected;
}

// Passes only when every row keeps its parent and position, so only texts can differ and
// dataChanged is enough.
bool ClassTreeModel::sameShape(const Structure& next) const {
  if (next.nodes.size() != tree_.nodes.size()) return false;
  for (const Node& node : tree_.nodes)
    if (!samePlace(node, next, -1, -2)) return false;
  return true;
}

int ClassTreeModel::appendedNode(const Structure& next) const {
  // There must be exactly one node more, found as the first whose row id the present tree lacks.
  if (next.nodes.size() != tree_.nodes.size() + 1) return -1;
  int added = -1;
  for (int node = 0; node < int(next.nodes.size()) && added < 0; ++node)
    if (!tree_.nodeOfRow.contains(next.nodes[size_t(node)].rowId)) added = node;
  if (added < 0) return -1;
  const Node& node = next.nodes[size_t(added)];
  const QList<int>& siblings = node.parent < 0 ? next.top : next.nodes[size_t(node.parent)].children;
  // The new node must be a leaf and the last of its siblings. Only then do all old siblings keep
  // the positions that the check below demands.
  if (!node.children.isEmpty() || node.position != siblings.size() - 1) return -1;
  for (const Node& old : tree_.nodes)
    if (!samePlace(old, next, -1, -2)) return -1;
  return added;
}

// There must be exactly one node fewer, found as the first old node whose row id next lacks.
int ClassTreeModel::removedNode(const Structure& next) const {
  if (next.nodes.size() + 1 != tree_.nodes.size()) return -1;
  int removed = -1;
  for (int node = 0; node < int(tree_.nodes.size()) && removed < 0; ++node)
    if (!next.nodeOfRow.contains(tree_.nodes[size_t(node)].rowId)) removed = node;
  if (removed < 0) return -1;
  const Node& gone = tree_.nodes[size_t(removed)];
  // Removing a node with children would move them as well, which one removed row cannot describe.
  if (!gone.children.isEmpty()) return -1;
  const RowId parentRow = gone.parent < 0 ? -1 : tree_.nodes[size_t(gone.parent)].rowId;
  for (const Node& old : tree_.nodes)
    if (old.rowId != gone.rowId && !samePlace(old, next, gone.position, parentRow)) return -1;
  return removed;
}

// While frozen, the change is only recorded, and thaw runs this once.
void ClassTreeModel::rowsChanged() {
  if (frozen_ > 0) {
    stale_ = true;
    return;
  }
  // Looked up again on every change, so a reset that reorders the table's columns still finds
  // Text.
  textColumn_ = classes_.columnOf(QStringLiteral("Text"));
  Structure next = build();
  if (sameShape(next)) {
    tree_ = std::move(next);
    announceTexts();
  } else if (const int added = appendedNode(next); added >= 0) {
    const Node& node = next.nodes[size_t(added)];
    // The parent is taken from the present tree by row id, because beginInsertRows needs indexes
    // that are valid before the change.
    const QModelIndex parent =
        node.parent < 0 ? QModelIndex()
                        : indexOfNode(tree_.nodeOfRow.value(next.nodes[size_t(node.parent)].rowId));
    // The structure is swapped between begin and end, so views ask about the new row only once it
    // exists.
    beginInsertRows(parent, node.position, node.position);
    tree_ = std::move(next);
    endInsertRows();
  } else if (const int removed = removedNode(next); removed >= 0) {
    const Node& node = tree_.nodes[size_t(removed)];
    // node.parent is a node number of the present tree, which is still installed at this point.
    beginRemoveRows(node.parent < 0 ? QModelIndex() : indexOfNode(node.parent), node.position, node.position);
    tree_ = std::move(next);
    endRemoveRows();
  } else {
    // Any other difference, such as several changes or a moved class, resets the views, and they
    // lose their expansion and selection.
    beginResetModel();
    tree_ = std::move(next);
    endResetModel();
  }
}

void ClassTreeModel::announceTexts() {
  // One signal for each sibling group, because a dataChanged range must share one parent.
  const auto announce = [this](const QList<int>& siblings) {
    if (siblings.isEmpty()) return;
    emit dataChanged(indexOfNode(siblings.first()), indexOfNode(siblings.last()), {Qt::DisplayRole});
  };
  announce(tree_.top);
  for (const Node& node : tree_.nodes) announce(node.children);
}

const QList<int>& ClassTreeModel::childrenOf(int node) const {
  return node < 0 ? tree_.top : tree_.nodes[size_t(node)].children;
}

QModelIndex ClassTreeModel::indexOfNode(int node) const {
  // Minus one and out-of-range numbers give the invalid index, which stands for the root.
  if (node < 0 || node >= int(tree_.nodes.size())) return {};
  return createIndex(tree_.nodes[size_t(node)].position, 0, quintptr(node));
}

int ClassTreeModel::rowOf(const QModelIndex& index) const {
  if (!index.isValid() || index.model() != this) return -1;
  // The node's row id is mapped back through the table to a current row number, so rows moved
  // since the build are still found.
  return classes_.rowOf(tree_.nodes[size_t(index.internalId())].rowId);
}

QModelIndex ClassTreeModel::indexOfRow(int row) const {
  if (row < 0) return {};
  // A row with no node gives -1, and so an invalid index.
  return indexOfNode(tree_.nodeOfRow.value(classes_.rowId(row), -1));
}

QModelIndex ClassTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0) return {};
  // An invalid parent means the top list.
  const QList<int>& siblings = childrenOf(parent.isValid() ? int(parent.internalId()) : -1);
  if (row < 0 || row >= siblings.size()) return {};
  return createIndex(row, 0, quintptr(siblings.at(row)));
}

QModelIndex ClassTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  return indexOfNode(tree_.nodes[size_t(child.internalId())].parent);
}

int ClassTreeModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 items have children.
  if (parent.column() > 0) return 0;
  return int(childrenOf(parent.isValid() ? int(parent.internalId()) : -1).size());
}

int ClassTreeModel::columnCount(const QModelIndex&) const {
  return 1;
}

QVariant ClassTreeModel::data(const QModelIndex& index, int role) const {
  // The tooltip repeats the display text, so long names can be read in a narrow tree.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const int row = rowOf(index);
  if (row < 0 || textColumn_ < 0) return {};
  return classes_.value(row, textColumn_);
}

Qt::ItemFlags ClassTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace admin
