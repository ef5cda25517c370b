#pragma once

class QEvent;
class QObject;
class QWidget;

namespace platform {

// The box of `window` that `event`, sent to `watched`, takes the operator out of, so that what
// was typed there can be looked up first: the box losing the focus, the box whose typing a Ctrl
// key, Enter or Tab ends, or, for a click elsewhere in the window that takes no focus (a tool
// button), the box holding the focus. Null when the event leaves no box.
QObject* boxBeingLeft(const QWidget* window, QObject* watched, const QEvent* event);

}  // namespace platform
