/*
 * Lays the buttons out in the given order after a stretch, so they sit at the right; the caller
 * takes the returned layout.
 */
#include "platform/widgets/ButtonRow.h"

#include <QAbstractButton>
#include <QHBoxLayout>

namespace platform {

QHBoxLayout* rightAlignedButtons(std::initializer_list<QAbstractButton*> buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QAbstractButton* button : buttons) row->addWidget(button);
  return row;
}

}  // namespace platform
