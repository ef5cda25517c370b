#include "platform/widgets/PostOpenEditor.h"

#include <QAbstractItemView>

namespace platform {

bool PostOpenEditor(QAbstractItemView* view) {
  bool taken = true;
  // Cell editors live on the viewport; nothing else of ours does.
  for (QWidget* editor : view->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!editor->isVisible()) continue;
    QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    // A closed editor is hidden at once; a refused one stays.
    if (editor->isVisible()) taken = false;
  }
  return taken;
}

}  // namespace platform
