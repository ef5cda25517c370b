#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace platform {
class FocusExitFilter;
}

namespace circulation {

// The look-up boxes of a desk window: each runs its look-up when the focus leaves it for
// another control of the window. The text a look-up put into its box is remembered, so that an
// operation pressed while a box still has the focus can run that box's pending look-up first.
class DeskLookups {
 public:
  explicit DeskLookups(QWidget* window) : window_(window) {}

  void watch(QLineEdit* box, std::function<void()> lookUp);
  // Shows `text` in `box` as what its look-up found.
  void showFound(QLineEdit* box, const QString& text);
  // The focused box, changed since its look-up (a button pressed without taking the focus),
  // runs its look-up.
  void runPending() const;
  // Off while the window closes or is destroyed: its boxes then lose the focus to nothing.
  void setEnabled(bool enabled);

 private:
  QWidget* window_;
  QList<platform::FocusExitFilter*> filters_;
  QHash<QLineEdit*, std::function<void()>> lookUps_;
  QHash<QLineEdit*, QString> foundText_;
};

}  // namespace circulation
