#pragma once

class QApplication;

namespace shell {

// What the program sets before its first window: the system's name on plain message windows,
// our window icon, and Chinese on Qt's own texts (standard buttons, text box menus, the
// calendar) whatever the machine's locale.
class ApplicationSetup {
 public:
  static constexpr const char* kSystemName = "图书管理系统";

  static void apply(QApplication& application);

 private:
  static void installQtTranslation(QApplication& application);
};

}  // namespace shell
