#include "shell/MenuBarKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace shell {

MenuBarKeys::MenuBarKeys(QMainWindow* window) : QObject(window), window_(window) {}

void MenuBarKeys::install(QMainWindow* window) {
  // On the application: a child window's controls see their keys before the frame does.
  qApp->installEventFilter(new MenuBarKeys(window));
}

bool MenuBarKeys::isInWindow(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  return widget && widget->window() == window_;
}

bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      altAlone_ = false;
      return false;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      break;
    default:
      return false;
  }
  if (!isInWindow(watched)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
  if (event->type() == QEvent::ShortcutOverride) {
    // The menu bar's own answer to Alt (a heading highlighted, nothing open) is not given as
    // well: Alt opens the menu here, as F10 does.
    if (key->key() != Qt::Key_Alt) {
      // A key a shortcut takes never comes as a key press: it too makes Alt part of a combination.
      altAlone_ = false;
      return false;
    }
    event->accept();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    if (key->key() == Qt::Key_F10 && held == Qt::NoModifier) {
      altAlone_ = false;
      openMenu();
      return true;
    }
    // A key pressed while Alt is held makes it part of a combination (Alt+Down in a box).
    altAlone_ = key->key() == Qt::Key_Alt && !(held & ~Qt::AltModifier);
    return false;
  }
  if (key->key() != Qt::Key_Alt || !altAlone_ || key->isAutoRepeat()) return false;
  altAlone_ = false;
  openMenu();
  return true;
}

void MenuBarKeys::openMenu() {
  for (QAction* heading : window_->menuBar()->actions())
    if (heading->isVisible() && heading->isEnabled() && heading->menu()) {
      window_->menuBar()->setActiveAction(heading);
      return;
    }
}

}  // namespace shell
