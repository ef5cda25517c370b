#pragma once

#include <initializer_list>

class QAbstractButton;
class QHBoxLayout;

namespace platform {

// A dialog's row of buttons, kept to the right edge as every window of the program has them.
QHBoxLayout* rightAlignedButtons(std::initializer_list<QAbstractButton*> buttons);

}  // namespace platform
