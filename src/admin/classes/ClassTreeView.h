#pragma once

#include <QTreeView>

namespace platform {
class BatchTable;
}

namespace admin {

class ClassTreeModel;

// The class tree of a class window, read-only. Selecting a node makes its class the current
// row of the window's list and expands it; a row that becomes current elsewhere (the grid, a
// new class) has its node selected.
class ClassTreeView : public QTreeView {
  Q_OBJECT

 public:
  explicit ClassTreeView(QWidget* parent = nullptr);

  void showClasses(ClassTreeModel& tree, platform::BatchTable& classes);

 private:
  void nodeBecameCurrent(const QModelIndex& node);
  void followCurrentRow();

  ClassTreeModel* tree_ = nullptr;
  platform::BatchTable* classes_ = nullptr;
};

}  // namespace admin
