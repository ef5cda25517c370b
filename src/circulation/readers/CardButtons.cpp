/*
 * Maps a reader's State to the enabled flags of the seven card buttons; a null State counts as 0,
 * while text that is not a number, or a value outside 0 to 4, gives nothing.
 */
#include "circulation/readers/CardButtons.h"

namespace circulation {

std::optional<CardButtonStates> CardButtons::enabledFor(const QVariant& state) {
  bool ok = true;
  const int value = state.isNull() ? 0 : state.toInt(&ok);
  if (!ok) return std::nullopt;
  //                        挂失   恢复   延期   补办   暂停   恢复   注销
  switch (value) {
    case 0:
      return CardButtonStates{true, false, true, true, true, false, true};
    // State 1, which a loss report sets, leaves only loss recovery, replacement and cancellation
    // enabled.
    case 1:
      return CardButtonStates{false, true, false, true, false, false, true};
    case 2:
      return CardButtonStates{false, false, false, false, false, true, true};
    case 3:
      return CardButtonStates{false, false, true, true, false, false, true};
    case 4:
      return CardButtonStates{false, false, true, true, false, false, false};
    default:
      return std::nullopt;
  }
}

CardButtonStates CardButtons::allOff() {
  CardButtonStates states{};
  states.fill(false);
  return states;
}

}  // namespace circulation
