/*
 * Limits how many characters a grid cell editor takes when the standard editor is a QLineEdit.
 */
#include "platform/widgets/TextLengthDelegate.h"

#include <QLineEdit>

namespace platform {

TextLengthDelegate::TextLengthDelegate(int maxLength, QObject* parent)
    : QStyledItemDelegate(parent), maxLength_(maxLength) {}

QWidget* TextLengthDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  // Other editors, such as spin boxes or date edits, come back untouched.
  if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(maxLength_);
  return editor;
}

}  // namespace platform
