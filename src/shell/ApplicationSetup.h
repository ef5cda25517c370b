#pragma once

class QApplication;

namespace shell {

// What the program sets before its first window: the system's name on plain message windows,
// our window icon, and Chinese on Qt's own texts (standard buttons, text box menus, the
// calendar, the file dialogs) whatever the machine's locale.
class ApplicationSetup {
 public:
  static constexpr const char* kSystemName = "图书管理系统";

  // Before the QApplication is made: Qt reads the machine's locale once, and the file dialogs
  // write dates and sizes in it.
  static void prepareLocale();
  static void apply(QApplication& application);

 private:
  static void installQtTranslation(QApplication& application);
};

}  // namespace shell
