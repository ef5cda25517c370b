#pragma once

#include <QVariant>
#include <array>
#include <optional>

namespace circulation {

// The seven card buttons of the reader register, in the order of their tabs.
enum CardButton {
  LossButton,                // 挂失
  LossRecoveryButton,        // 恢复 (loss)
  ExtensionButton,           // 延期确认
  ReplacementButton,         // 补办借阅证
  SuspensionButton,          // 暂停
  SuspensionRecoveryButton,  // 恢复 (suspension)
  CancellationButton,        // 注销
  CardButtonCount
};

using CardButtonStates = std::array<bool, CardButtonCount>;

// Which card operations a reader's State allows: a state moves only where its card can go.
class CardButtons {
 public:
  // By State 0 to 4 (none counts as 0); nothing for any other value, whose buttons stay as
  // they are.
  static std::optional<CardButtonStates> enabledFor(const QVariant& state);
  // Every button off: no reader, or one not saved yet, whose log rows would belong to no one.
  static CardButtonStates allOff();
};

}  // namespace circulation
