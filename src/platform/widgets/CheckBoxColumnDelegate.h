#pragma once

#include <QStyledItemDelegate>

namespace platform {

// A column holding 1 (granted) or 0 (refused) shown as a check box: a click on the cell or
// the space bar turns it over; there is no text editor.
class CheckBoxColumnDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  static bool isChecked(const QModelIndex& index);
};

}  // namespace platform
