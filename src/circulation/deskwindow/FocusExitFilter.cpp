/*
 * An event filter parented to the watched box calls its handler on each FocusOut while it is
 * enabled, skipping window switches and popups, and passes every event on.
 */
#include "circulation/deskwindow/FocusExitFilter.h"

#include <QFocusEvent>
#include <QWidget>

namespace circulation {

FocusExitFilter::FocusExitFilter(QWidget* box, std::function<void()> onExit)
    : QObject(box), onExit_(std::move(onExit)) {}

FocusExitFilter* FocusExitFilter::watch(QWidget* box, std::function<void()> onExit) {
  auto* filter = new FocusExitFilter(box, std::move(onExit));
  box->installEventFilter(filter);
  return filter;
}

bool FocusExitFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && enabled_) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) onExit_();
  }
  // The base result is returned, so the focus-out still reaches the box.
  return QObject::eventFilter(watched, event);
}

}  // namespace circulation
