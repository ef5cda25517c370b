#include "circulation/deskwindow/DeskWindow.h"

#include <QCloseEvent>

#include "platform/prompt/Prompt.h"

namespace circulation {

DeskWindow::DeskWindow(QWidget* parent) : ChildWindow(parent), lookups_(this) {}

DeskWindow::~DeskWindow() {
  // The boxes lose the focus while they are destroyed, after the desk: no look-up then.
  lookups_.setEnabled(false);
}

void DeskWindow::closeEvent(QCloseEvent* event) {
  lookups_.setEnabled(false);
  ChildWindow::closeEvent(event);
  if (!event->isAccepted()) lookups_.setEnabled(true);
}

void DeskWindow::message(const QString& text) {
  platform::Prompt::message(text, this);
}

bool DeskWindow::askYesNo(const QString& text, const QString& title) {
  return platform::Prompt::askYesNo(text, title, this);
}

}  // namespace circulation
