#include "platform/widgets/PopupPlacement.h"

#include <algorithm>

namespace platform {

namespace {

// `start` moved as little as needed to put [start, start + length) within [low, high); the
// low end wins when the length does not fit at all.
int keptWithin(int start, int length, int low, int high) {
  return std::max(low, std::min(start, high - length));
}

}  // namespace

QPoint popupPosition(const QRect& box, const QSize& popup, const QRect& available) {
  const int screenTop = available.top();
  const int screenEnd = available.top() + available.height();
  const int below = box.top() + box.height();
  const int above = box.top() - popup.height();
  int y = below;
  if (below + popup.height() > screenEnd) {
    if (above >= screenTop)
      y = above;
    else
      y = keptWithin(screenEnd - below >= box.top() - screenTop ? below : above, popup.height(), screenTop,
                     screenEnd);
  }
  const int x = keptWithin(box.left(), popup.width(), available.left(), available.left() + available.width());
  return {x, y};
}

}  // namespace platform
