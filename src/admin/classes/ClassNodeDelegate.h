#pragma once

#include <QStyledItemDelegate>

class QTreeView;

namespace admin {

// The pictures of the class tree's nodes: a closed folder for a collapsed node, an open one
// for an expanded node, and a mark for the selected one.
class ClassNodeDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit ClassNodeDelegate(QTreeView* tree);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  QTreeView* tree_;
};

}  // namespace admin
