/*
 * Climbs from a widget through each enclosing window to the one without a parent; null gives null.
 */
#include "circulation/pickers/PickerKeeper.h"

namespace circulation {

QWidget* programWindowOf(QWidget* widget) {
  QWidget* window = widget ? widget->window() : nullptr;
  while (window && window->parentWidget()) window = window->parentWidget()->window();
  return window;
}

}  // namespace circulation
