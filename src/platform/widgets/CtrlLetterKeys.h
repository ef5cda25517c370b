#pragma once

#include <QHash>
#include <QObject>
#include <functional>

class QWidget;

namespace platform {

// Ctrl with a letter acts on a window before any of its controls sees the key: a text box
// would otherwise take Ctrl+A as "select all". Other modifiers held with Ctrl do not matter.
// What is being typed in the window is written back first; a refused value stops the key.
class CtrlLetterKeys : public QObject {
  Q_OBJECT

 public:
  // Lives as long as `window`; `actions` maps Qt::Key_A... to what the key does.
  static void install(QWidget* window, QHash<int, std::function<void()>> actions);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CtrlLetterKeys(QWidget* window, QHash<int, std::function<void()>> actions);
  bool isInWindow(QObject* watched) const;

  QWidget* window_;
  QHash<int, std::function<void()>> actions_;
};

}  // namespace platform
