/*
 * Chooses each class tree node's icon from the tree's style when it is painted. Selection wins
 * over expansion, so a selected node shows the arrow even when open, and any other node shows a
 * closed or open folder.
 */
#include "admin/classes/ClassNodeDelegate.h"

#include <QStyle>
#include <QTreeView>

namespace admin {

ClassNodeDelegate::ClassNodeDelegate(QTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}

void ClassNodeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  QStyle::StandardPixmap picture = QStyle::SP_DirClosedIcon;
  if (option->state.testFlag(QStyle::State_Selected))
    picture = QStyle::SP_ArrowRight;
  else if (tree_->isExpanded(index))
    picture = QStyle::SP_DirOpenIcon;
  option->icon = tree_->style()->standardIcon(picture);
  // The model returns nothing for the decoration role, so this flag is set here for the icon above
  // to be drawn.
  option->features |= QStyleOptionViewItem::HasDecoration;
}

}  // namespace admin
