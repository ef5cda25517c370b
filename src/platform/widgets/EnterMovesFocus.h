#pragma once

#include <QObject>

class QWidget;

namespace platform {

// Enter in a dialog moves the focus to the next control; on a button it presses the button.
// The buttons of the dialog lose their default role, so Enter in a field never presses one.
class EnterMovesFocus : public QObject {
  Q_OBJECT

 public:
  // Installs itself on the dialog and every control in it.
  static void install(QWidget* dialog);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit EnterMovesFocus(QWidget* dialog);
  QWidget* dialog_;
};

}  // namespace platform
