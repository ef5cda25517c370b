#pragma once

#include <QLineEdit>

class QAction;

namespace platform {

// A text box with a button at its right end ("…" opens a picker). The button never takes the
// focus, so pressing it does not count as leaving the box: the box's own look-up on leaving
// does not run before the picker opens. F4 or Alt+Down in the box press it, as they open a
// drop-down.
class ButtonLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit ButtonLineEdit(QWidget* parent = nullptr);
  ButtonLineEdit(const QString& buttonText, QWidget* parent);

  QAction* button() const { return button_; }

 signals:
  void buttonClicked();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QAction* button_;
};

}  // namespace platform
