/*
 * Shows a ClassTreeModel read-only and keeps the view's current node and the batch table's current
 * row in step, in both directions. showClasses must be called once to attach the model and the
 * table before either direction works. Each direction checks before setting, so the echo from the
 * other side stops at once instead of looping.
 */
#include "admin/classes/ClassTreeView.h"

#include "admin/classes/ClassNodeDelegate.h"
#include "admin/classes/ClassTreeModel.h"
#include "platform/batch/BatchTable.h"

namespace admin {

ClassTreeView::ClassTreeView(QWidget* parent) : QTreeView(parent) {
  setHeaderHidden(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  setItemDelegate(new ClassNodeDelegate(this));
}

void ClassTreeView::showClasses(ClassTreeModel& tree, platform::BatchTable& classes) {
  tree_ = &tree;
  classes_ = &classes;
  setModel(&tree);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &ClassTreeView::nodeBecameCurrent);
  connect(&classes, &platform::BatchTable::currentRowChanged, this, &ClassTreeView::followCurrentRow);
  // A reset drops the view's current index, so the current row's node is selected again.
  connect(&tree, &QAbstractItemModel::modelReset, this, &ClassTreeView::followCurrentRow);
  followCurrentRow();
}

void ClassTreeView::nodeBecameCurrent(const QModelIndex& node) {
  if (!node.isValid()) return;
  // Expanded so the children of a picked class show at once.
  expand(node);
  const int row = tree_->rowOf(node);
  if (row >= 0 && row != classes_->currentRow()) classes_->setCurrentRow(row);
}

void ClassTreeView::followCurrentRow() {
  const QModelIndex node = tree_->indexOfRow(classes_->currentRow());
  if (!node.isValid() || node == currentIndex()) return;
  setCurrentIndex(node);
  scrollTo(node);
}

}  // namespace admin
