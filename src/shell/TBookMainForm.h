#pragma once

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <functional>

#include "platform/db/Database.h"
#include "shell/ProgramValues.h"

class QAction;
class QLabel;
class QToolBar;

namespace shell {

class BackgroundMdiArea;
class WindowRegistry;

// The frame every function opens in: the menu, the toolbars, the status bar and the background
// picture. It is handed the program values, the open connection and the edition by start-up and
// fills the values, which the windows it opens are handed in turn; the function entries stay
// disabled until an operator logs in.
class TBookMainForm : public QMainWindow {
  Q_OBJECT

 public:
  TBookMainForm(ProgramValues& values, const db::Database& database, Edition edition,
                const QString& reportUnitName, QWidget* parent = nullptr);
  ~TBookMainForm() override;

  // Where the later windows are registered under their menu entries' names.
  WindowRegistry& windows() { return *windows_; }
  // A menu entry or large button by its name, matched without regard to case; null if none.
  QAction* component(const QString& name) const;
  QToolBar* largeButtonBar() const { return largeButtonBar_; }
  BackgroundMdiArea* mdiArea() const { return area_; }
  QString statusPanelText(int panel) const;

  // Runs a menu entry as its click would.
  void runEntry(const QString& name);

  // The current operator's rights shown on the menu and the large buttons, from a clean slate.
  void ApplyOperatorRights(int operatorId);

  // What the first showing does after its one-second wait: the background picture and the
  // system parameters.
  void loadStartValues();
  // Shows a picture file as the background and remembers it in "Config.ini" when that exists;
  // false (with a message, nothing remembered) when the file is not a readable picture or is
  // a file of the open database.
  bool changeBackgroundPicture(const QString& path);
  // What "更换背景图片" asks instead of its file dialog (tests).
  void setPictureChooser(std::function<QString()> choose);

  static constexpr const char* kHelpFile = "LumbrelHelp.html";

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenu();
  void buildToolBars();
  void buildStatusBar();
  void setStatusPanelText(int panel, const QString& text);
  void showSupplier();
  void tidyMenus();
  void registerOwnDialogs();
  QAction* addComponent(const QString& name, const QString& caption, const QString& entry);
  void M_HELPClick();
  void MPOP_GHBJTPClick();
  bool mayQuit();
  void closeChildren();

  ProgramValues& values_;
  BackgroundMdiArea* area_ = nullptr;
  WindowRegistry* windows_ = nullptr;
  QToolBar* largeButtonBar_ = nullptr;
  QHash<QString, QAction*> components_;
  QSet<QString> buttonNames_;
  QList<QLabel*> statusPanels_;
  bool shown_ = false;
  std::function<QString()> choosePicture_;
};

}  // namespace shell
