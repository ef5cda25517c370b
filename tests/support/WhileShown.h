#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

// Runs `open` (a click, a key) and, while the modal dialog it opens is shown, works it with
// `operate`. The dialog's shortcuts press their buttons a moment later, as a click shows; a
// dialog still open afterwards is closed, so a failed check never leaves the test waiting.
template <typename Dialog>
bool whileShownBy(const std::function<void()>& open, const std::function<void(Dialog&)>& operate) {
  bool operated = false;
  QTimer::singleShot(0, qApp, [&operated, &operate] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->activateWindow();  // its shortcuts work in the active window
    if (QTest::qWaitForWindowActive(dialog)) {
      operated = true;
      operate(*dialog);
    }
    if (!QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 2000)) dialog->reject();
  });
  open();
  return operated;
}

// Clicks `button` and works the modal dialog it opens, as whileShownBy().
template <typename Dialog>
bool whileShown(QWidget* button, const std::function<void(Dialog&)>& operate) {
  return whileShownBy<Dialog>([button] { QTest::mouseClick(button, Qt::LeftButton); }, operate);
}
