/*
 * Writes back a window's pending input before an action: first the open cell editor of an item
 * view, then every CurrentRowEditors inside the window.
 */
#include "platform/widgets/TypedText.h"

#include <QAbstractItemView>
#include <QApplication>

#include "platform/widgets/CurrentRowEditors.h"
#include "platform/widgets/PostOpenEditor.h"

namespace platform {

namespace {

// The view whose cell editor has the focus, if any.
QAbstractItemView* editingView(QWidget* focused) {
  // Stops at the nearest item view; the focus is its cell editor only when it sits inside that
  // view's viewport, not on a header or on the view itself.
  for (QWidget* parent = focused ? focused->parentWidget() : nullptr; parent; parent = parent->parentWidget())
    if (auto* view = qobject_cast<QAbstractItemView*>(parent))
      return view->viewport()->isAncestorOf(focused) ? view : nullptr;
  return nullptr;
}

}  // namespace

bool TakeTypedText(QWidget* window) {
  if (!window) return true;
  QWidget* focused = QApplication::focusWidget();
  if (focused && window->isAncestorOf(focused))
    if (QAbstractItemView* view = editingView(focused); view && !PostOpenEditor(view)) return false;
  bool taken = true;
  for (CurrentRowEditors* editors : window->findChildren<CurrentRowEditors*>())
    if (!editors->commitEdits()) taken = false;
  return taken;
}

}  // namespace platform
