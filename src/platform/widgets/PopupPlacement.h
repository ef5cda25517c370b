#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// The top-left corner, in screen coordinates, of a popup of `popup` size that opens at a box
// whose screen rectangle is `box`: below the box where it fits on `available` (the screen's
// available geometry), else above it, else on the side with more room, pushed back onto the
// screen; aligned with the box's left edge and shifted left or right to stay on the screen.
QPoint popupPosition(const QRect& box, const QSize& popup, const QRect& available);

}  // namespace platform
