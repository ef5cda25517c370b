#pragma once

#include <QSpinBox>

namespace shell {

// The dialog's time-out: it shows the stored value as it is, even one its arrows cannot reach,
// so confirming without touching it writes that value back. The arrows step within the range;
// the first step from a value outside it goes to the nearest end.
class TimeOutSpinBox : public QSpinBox {
  Q_OBJECT

 public:
  TimeOutSpinBox(int lowest, int highest, QWidget* parent = nullptr);

  void showStored(int seconds);

  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  bool outsideRange() const { return value() < lowest_ || value() > highest_; }

  int lowest_;
  int highest_;
};

}  // namespace shell
