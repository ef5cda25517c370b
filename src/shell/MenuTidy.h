#pragma once

class QMenuBar;
class QWidget;

namespace shell {

// Keeps menus and toolbars tidy after rights have hidden some of their entries.
class MenuTidy {
 public:
  // A heading shows while its menu has a visible entry; disabled entries count, as they are
  // meant to be seen.
  static void showHeadingsWithEntries(QMenuBar* bar);
  // A separator shows only between two visible groups: none leads, trails or doubles.
  static void showSeparatorsBetweenGroups(QWidget* holder);
};

}  // namespace shell
