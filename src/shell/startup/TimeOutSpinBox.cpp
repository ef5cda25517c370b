/*
 * A spin box whose arrows step within lowest_..highest_ but which can hold a stored value outside
 * that range by widening the range until the first step.
 */
#include "shell/startup/TimeOutSpinBox.h"

namespace shell {

TimeOutSpinBox::TimeOutSpinBox(int lowest, int highest, QWidget* parent)
    : QSpinBox(parent), lowest_(lowest), highest_(highest) {
  setRange(lowest, highest);
}

void TimeOutSpinBox::showStored(int seconds) {
  // Example: with 10..120, showStored(300) sets 10..300 and shows 300, and showStored(5) sets
  // 5..120.
  setRange(qMin(seconds, lowest_), qMax(seconds, highest_));
  setValue(seconds);
}

void TimeOutSpinBox::stepBy(int steps) {
  if (outsideRange()) {
    setRange(lowest_, highest_);  // takes the value to the nearest end
    return;
  }
  QSpinBox::stepBy(steps);
}

QAbstractSpinBox::StepEnabled TimeOutSpinBox::stepEnabled() const {
  // A value outside the range enables both arrows, so either one brings it back to the nearest
  // end.
  if (outsideRange()) return StepUpEnabled | StepDownEnabled;
  return QSpinBox::stepEnabled();
}

}  // namespace shell
