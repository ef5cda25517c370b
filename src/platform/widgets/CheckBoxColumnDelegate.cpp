/*
 * Shows a column's value as a centred check box and toggles it instead of opening an editor. A
 * cell counts as checked when its EditRole value, read as a number, is above 0. A toggle writes 1
 * or 0 back through the model. Only items flagged editable react to clicks or keys.
 */
#include "platform/widgets/CheckBoxColumnDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

namespace {

QStyle* styleOf(const QStyleOptionViewItem& option) {
  return option.widget ? option.widget->style() : QApplication::style();
}

QRect boxIn(const QStyleOptionViewItem& option) {
  QStyleOptionButton box;
  const QRect size = styleOf(option)->subElementRect(QStyle::SE_CheckBoxIndicator, &box, option.widget);
  return QStyle::alignedRect(option.direction, Qt::AlignCenter, size.size(), option.rect);
}

}  // namespace

bool CheckBoxColumnDelegate::isChecked(const QModelIndex& index) {
  // For example, 2 is checked, while 0, -1 and non-numeric text (which toLongLong reads as 0) are
  // unchecked.
  return index.data(Qt::EditRole).toLongLong() > 0;
}

void CheckBoxColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  // The item's background and selection are drawn with the text removed, so only the box shows
  // over them.
  cell.text.clear();
  QStyle* style = styleOf(option);
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);

  QStyleOptionButton box;
  box.rect = boxIn(option);
  // Enabled state comes from the cell, and on or off comes from the model value.
  box.state =
      (option.state & QStyle::State_Enabled) | (isChecked(index) ? QStyle::State_On : QStyle::State_Off);
  style->drawControl(QStyle::CE_CheckBox, &box, painter, option.widget);
}

QWidget* CheckBoxColumnDelegate::createEditor(QWidget*, const QStyleOptionViewItem&,
                                              const QModelIndex&) const {
  // No editor widget exists; changes happen only in editorEvent.
  return nullptr;
}

bool CheckBoxColumnDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                         const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (!(index.flags() & Qt::ItemIsEditable)) return false;
  switch (event->type()) {
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // A release outside the cell, for example after dragging out of it, does nothing.
      if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return false;
      break;
    }
    case QEvent::MouseButtonDblClick:
      return true;  // no editor opens on a double click
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
      break;
    }
    default:
      return false;
  }
  // Returns whether the model accepted the new value.
  return model->setData(index, isChecked(index) ? 0 : 1, Qt::EditRole);
}

}  // namespace platform
