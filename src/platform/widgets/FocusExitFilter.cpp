/*
 * Watches one box's focus-out and runs its handler when the focus has gone to another control of
 * the same window and the reason is neither a window switch nor a popup.
 */
#include "platform/widgets/FocusExitFilter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace platform {

FocusExitFilter::FocusExitFilter(QWidget* box, QWidget* window, std::function<void()> onExit)
    : QObject(box), window_(window), onExit_(std::move(onExit)) {}

FocusExitFilter* FocusExitFilter::watch(QWidget* box, QWidget* window, std::function<void()> onExit) {
  auto* filter = new FocusExitFilter(box, window, std::move(onExit));
  box->installEventFilter(filter);
  return filter;
}

bool FocusExitFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && enabled_) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // By now the application's focus is on the control that takes it.
    QWidget* next = QApplication::focusWidget();
    // A null focus widget means the focus left the application, which also does not count.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next &&
        window_->isAncestorOf(next))
      onExit_();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace platform
