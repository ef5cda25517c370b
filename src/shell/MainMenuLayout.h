#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace shell {

struct MenuEntry {
  QString heading;
  QString name;  // the identifier the rights table uses
  QString caption;
  bool enabledAtStart = false;
  bool separatorBefore = false;
};

struct LargeButton {
  QString name;
  QString caption;
  QString menuEntry;  // the entry whose handler the button runs
  bool groupStart = false;
};

// The main menu in display order.
QStringList mainMenuHeadings();
const QList<MenuEntry>& mainMenuEntries();
// The large buttons of the toolbar shown after login, in display order.
const QList<LargeButton>& largeButtons();

}  // namespace shell
