#pragma once

#include <QObject>

class QMainWindow;

namespace shell {

// F10, or Alt pressed and let go with no other key, opens the main menu at its first heading,
// as on Windows; the arrow keys go on from there and Esc leaves it. The headings carry no
// accelerator letters, so this is the menu's way in from the keyboard.
class MenuBarKeys : public QObject {
  Q_OBJECT

 public:
  // Lives as long as `window`.
  static void install(QMainWindow* window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit MenuBarKeys(QMainWindow* window);
  bool isInWindow(QObject* watched) const;
  void openMenu();

  QMainWindow* window_;
  bool altAlone_ = false;
};

}  // namespace shell
