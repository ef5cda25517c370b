#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace circulation {

// Runs a box's handler each time the focus leaves it for another control of the program,
// whether or not its text changed (a look-up on leaving the box). Leaving because another
// window became active or a popup opened does not count: the focus comes back to the box.
class FocusExitFilter : public QObject {
  Q_OBJECT

 public:
  // The filter belongs to `box`; `onExit` runs while `isEnabled` says so.
  static FocusExitFilter* watch(QWidget* box, std::function<void()> onExit);

  void setEnabled(bool enabled) { enabled_ = enabled; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FocusExitFilter(QWidget* box, std::function<void()> onExit);
  std::function<void()> onExit_;
  bool enabled_ = true;
};

}  // namespace circulation
