#pragma once

#include <QStyledItemDelegate>

namespace platform {

// Cells typed in no longer than their column holds in the database.
class TextLengthDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  TextLengthDelegate(int maxLength, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

 private:
  int maxLength_;
};

}  // namespace platform
