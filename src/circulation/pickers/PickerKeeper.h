#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/db/Database.h"

namespace circulation {

// The outermost window above a widget: for any window of the program, the main window.
QWidget* programWindowOf(QWidget* widget);

// The one picker of its kind in the program, shared by every window that uses it. The first
// call makes it on the caller's connection (the program has one) as a child of the caller's
// main window, so it lives until the program ends and goes before the connection does; later
// calls return it. `caller` is any widget of the calling window; without one the picker would
// have no owner.
template <class Picker>
Picker& keptPicker(const db::Database& database, QWidget* caller) {
  static QPointer<Picker> kept;
  if (!kept) kept = new Picker(database, programWindowOf(caller));
  return *kept;
}

}  // namespace circulation
