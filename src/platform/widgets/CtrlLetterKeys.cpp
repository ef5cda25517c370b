#include "platform/widgets/CtrlLetterKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/widgets/TypedText.h"

namespace platform {

CtrlLetterKeys::CtrlLetterKeys(QWidget* window, QHash<int, std::function<void()>> actions)
    : QObject(window), window_(window), actions_(std::move(actions)) {}

void CtrlLetterKeys::install(QWidget* window, QHash<int, std::function<void()>> actions) {
  qApp->installEventFilter(new CtrlLetterKeys(window, std::move(actions)));
}

bool CtrlLetterKeys::isInWindow(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget && (widget == window_ || window_->isAncestorOf(widget));
}

bool CtrlLetterKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (!(key->modifiers() & Qt::ControlModifier) || !actions_.contains(key->key()) || !isInWindow(watched))
    return false;
  if (event->type() == QEvent::ShortcutOverride) {
    // Claimed here, so that the key comes as a key press rather than a control's shortcut.
    event->accept();
    return true;
  }
  // The key acts on what has been typed, as a click that takes the focus would.
  if (!TakeTypedText(window_)) return true;
  const std::function<void()> action = actions_.value(key->key());
  action();
  return true;
}

}  // namespace platform
