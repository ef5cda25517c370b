/*
 * Keeps, under each entry name in lower case, a factory for a child window or for a dialog, and
 * opens them into the MDI area. open prefers a child factory over a dialog factory of the same
 * name. Child windows are tracked through QPointer, so a deleted window's record turns null. A
 * window counts as open only while its sub-window frame is still in the area's list. Dialogs are
 * built, run modally and deleted on each opening.
 */
#include "shell/WindowRegistry.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/ChildWindow.h"

namespace shell {

// Parented to the area, so the registry is deleted together with it.
WindowRegistry::WindowRegistry(QMdiArea* area, QWidget* dialogOwner, ProgramValues& values)
    : QObject(area), area_(area), dialogOwner_(dialogOwner), values_(values) {}

void WindowRegistry::registerChild(const QString& entry, ChildFactory factory) {
  // Registering the same entry again, in any letter case, replaces the earlier factory.
  childFactories_.insert(key(entry), std::move(factory));
}

void WindowRegistry::registerDialog(const QString& entry, DialogFactory factory) {
  dialogFactories_.insert(key(entry), std::move(factory));
}

ChildWindow* WindowRegistry::open(const QString& entry) {
  // An entry with no factory of either kind opens nothing and returns null, as does every dialog
  // entry.
  if (childFactories_.contains(key(entry))) return showChild(entry);
  if (dialogFactories_.contains(key(entry))) runDialog(entry);
  return nullptr;
}

ChildWindow* WindowRegistry::openChild(const QString& entry) const {
  ChildWindow* child = instances_.value(key(entry));
  // instances_ yields null once the window is deleted. isOpen covers the gap between closing and
  // deletion.
  return child && isOpen(child) ? child : nullptr;
}

bool WindowRegistry::isOpen(ChildWindow* child) const {
  // A closed window may still wait for its deletion; it counts as gone.
  auto* frame = qobject_cast<QMdiSubWindow*>(child->parentWidget());
  return frame && area_->subWindowList().contains(frame);
}

QList<ChildWindow*> WindowRegistry::openChildren() const {
  QList<ChildWindow*> children;
  for (const QPointer<ChildWindow>& child : openingOrder_)
    if (child && isOpen(child)) children << child.data();
  return children;
}

ChildWindow* WindowRegistry::showChild(const QString& entry) {
  // A second opening reuses the window: its frame is restored, maximised again if the window opens
  // maximised, and made active.
  if (ChildWindow* open = openChild(entry)) {
    auto* frame = qobject_cast<QMdiSubWindow*>(open->parentWidget());
    if (frame) {
      frame->showNormal();
      if (open->opensMaximised()) frame->showMaximized();
      area_->setActiveSubWindow(frame);
    }
    return open;
  }
  // The factory receives the program values. A factory that returns null leaves nothing recorded.
  ChildWindow* window = childFactories_.value(key(entry))(values_);
  if (!window) return nullptr;
  // Both the window and its frame delete themselves on close, which turns the pointers in
  // instances_ and openingOrder_ null.
  window->setAttribute(Qt::WA_DeleteOnClose);
  QMdiSubWindow* frame = area_->addSubWindow(window);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  instances_.insert(key(entry), window);
  // Dead records are pruned on each new opening, so the list does not grow with every closed
  // window.
  openingOrder_.removeAll(nullptr);
  openingOrder_ << window;
  if (window->opensMaximised())
    frame->showMaximized();
  else
    frame->show();
  area_->setActiveSubWindow(frame);
  return window;
}

void WindowRegistry::runDialog(const QString& entry) {
  // A fresh dialog under dialogOwner_ on every opening. exec blocks until it closes, and it is
  // deleted right after, so nothing carries over to the next opening.
  QDialog* dialog = dialogFactories_.value(key(entry))(dialogOwner_, values_);
  if (!dialog) return;
  dialog->exec();
  delete dialog;
}

}  // namespace shell
