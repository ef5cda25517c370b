/*
 * One switch over the event type picks the box: a focus-out or a leaving key gives the watched
 * object, and a click gives the focused widget.
 */
#include "platform/widgets/LeavingBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

QObject* boxBeingLeft(const QWidget* window, QObject* watched, const QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusOut:
      return watched;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      const auto* key = static_cast<const QKeyEvent*>(event);
      // Any key held with Ctrl counts, not only letters.
      const bool leaving = (key->modifiers() & Qt::ControlModifier) || key->key() == Qt::Key_Return ||
                           key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab ||
                           key->key() == Qt::Key_Backtab;
      return leaving ? watched : nullptr;
    }
    case QEvent::MouseButtonPress: {
      QWidget* focused = QApplication::focusWidget();
      const bool inWindow = watched->isWidgetType() && window->isAncestorOf(static_cast<QWidget*>(watched));
      // The focus widget may be null, and then null is returned; a click on the focused box itself
      // leaves nothing.
      return focused != watched && inWindow ? focused : nullptr;
    }
    default:
      return nullptr;
  }
}

}  // namespace platform
