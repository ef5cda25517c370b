#pragma once

class QWidget;

namespace platform {

// What the operator has typed into a box or a grid cell of `window` counts before any action
// of the window: a key, a save, a close question. A box bound to a list's current row and an
// open cell editor write back what they hold, as leaving them would. False when a value was
// refused (the operator has been told why): the action then does nothing else.
bool TakeTypedText(QWidget* window);

}  // namespace platform
