#include "platform/widgets/EnterMovesFocus.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace platform {

EnterMovesFocus::EnterMovesFocus(QWidget* dialog) : QObject(dialog), dialog_(dialog) {}

void EnterMovesFocus::install(QWidget* dialog) {
  auto* filter = new EnterMovesFocus(dialog);
  dialog->installEventFilter(filter);
  for (QWidget* child : dialog->findChildren<QWidget*>()) {
    child->installEventFilter(filter);
    if (auto* button = qobject_cast<QPushButton*>(child)) {
      button->setAutoDefault(false);
      button->setDefault(false);
    }
  }
}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  QWidget* focused = dialog_->focusWidget();
  // A memo of several lines keeps Enter for a new line.
  if (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused)) return false;
  if (auto* button = qobject_cast<QAbstractButton*>(focused)) {
    button->click();
    return true;
  }
  if (!focused || (watched != focused && watched != dialog_)) return false;
  for (QWidget* next = focused->nextInFocusChain(); next && next != focused;
       next = next->nextInFocusChain()) {
    // A part that hands its focus on (the text part of a drop-down one may type into) would give
    // it straight back to the control being left, as Tab never does.
    if (next->focusProxy()) continue;
    // A toolbar's buttons are for Tab and the mouse: Enter, which moves on from what was typed,
    // would otherwise stop on one (返回 after a period's end), and the next Enter press it.
    if (qobject_cast<QToolButton*>(next) && qobject_cast<QToolBar*>(next->parentWidget())) continue;
    if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(dialog_) &&
        dialog_->isAncestorOf(next)) {
      next->setFocus(Qt::TabFocusReason);
      break;
    }
  }
  return true;
}

}  // namespace platform
