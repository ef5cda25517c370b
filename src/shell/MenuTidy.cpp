/*
 * Once rights have changed what is visible, hides menu headings with nothing to show and
 * separators that would not stand between two visible groups.
 */
#include "shell/MenuTidy.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace shell {

void MenuTidy::showHeadingsWithEntries(QMenuBar* bar) {
  for (QAction* heading : bar->actions()) {
    QMenu* menu = heading->menu();
    if (!menu) continue;
    const QList<QAction*> entries = menu->actions();
    // Separators do not count, so a menu holding only separators loses its heading.
    heading->setVisible(std::any_of(entries.cbegin(), entries.cend(), [](const QAction* entry) {
      return !entry->isSeparator() && entry->isVisible();
    }));
  }
}

void MenuTidy::showSeparatorsBetweenGroups(QWidget* holder) {
  // For example, with A, sep1, hidden B, sep2 and C, sep2 replaces sep1 as the waiting separator,
  // and C shows only sep2.
  QAction* waiting = nullptr;  // the separator that shows if a visible entry follows
  bool groupShown = false;
  for (QAction* action : holder->actions()) {
    if (action->isSeparator()) {
      action->setVisible(false);
      if (groupShown) waiting = action;
    } else if (action->isVisible()) {
      if (waiting) waiting->setVisible(true);
      waiting = nullptr;
      groupShown = true;
    }
  }
}

}  // namespace shell
