#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace platform {

// Runs a box's handler each time the focus leaves it for another control of its window,
// whether or not its text changed (a look-up on leaving the box). Leaving for another window,
// or because another window became active or a popup opened, does not count: the box keeps
// its place as the window's focused control.
class FocusExitFilter : public QObject {
  Q_OBJECT

 public:
  // The filter belongs to `box`, which lies in `window`; `onExit` runs while enabled.
  static FocusExitFilter* watch(QWidget* box, QWidget* window, std::function<void()> onExit);

  void setEnabled(bool enabled) { enabled_ = enabled; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FocusExitFilter(QWidget* box, QWidget* window, std::function<void()> onExit);
  QWidget* window_;
  std::function<void()> onExit_;
  bool enabled_ = true;
};

}  // namespace platform
