/*
 * Builds the program's main window. It fills the shared ProgramValues with the connection, edition
 * and unit name. It builds the menus, tool bars and status bar from tables and routes each entry
 * and button through runEntry to the WindowRegistry. Every action is kept by lower-case name in
 * components_; after each login, ApplyOperatorRights uses that map to show, hide, enable or
 * disable entries. The first show loads the background picture and system parameters a second
 * later. Closing asks each child window, then the operator, before the connection is dropped.
 */
#include "shell/TBookMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "platform/db/DbError.h"
#include "platform/files/ChosenFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/FileDialogGuard.h"
#include "shell/BackgroundMdiArea.h"
#include "shell/BookShelfPicture.h"
#include "shell/ChildWindow.h"
#include "shell/ConfigIniFile.h"
#include "shell/MainMenuLayout.h"
#include "shell/MenuBarKeys.h"
#include "shell/MenuTidy.h"
#include "shell/OperatorRights.h"
#include "shell/SystemParameterLoader.h"
#include "shell/TAboutForm.h"
#include "shell/TChangePassForm.h"
#include "shell/TLoginForm.h"
#include "shell/WindowRegistry.h"

namespace shell {

using platform::ChosenFile;
using platform::Prompt;

namespace {

// A picture file as the background shows it; null unless it is a regular file of a picture,
// not too large, and no file of the open database.
QPixmap backgroundPicture(const QString& path) {
  // bytes are decoded only when ChosenFile reports Read. Any other outcome, or data no image
  // format decodes, leaves the pixmap null.
  QByteArray bytes;
  QPixmap pixmap;
  if (ChosenFile::read(path, ChosenFile::kMaximumPictureBytes, &bytes) == ChosenFile::Outcome::Read)
    pixmap.loadFromData(bytes);
  return pixmap;
}

// The key under which the configuration file keeps the background picture's path, both for reading
// it and for saving it.
const QString kBackImage = QStringLiteral("BackImage");

// Names are matched exactly, case included. Any name not in the table gets the plain file icon.
QStyle::StandardPixmap buttonIcon(const QString& name) {
  static const QHash<QString, QStyle::StandardPixmap> icons = {
      {QStringLiteral("B_XTDL"), QStyle::SP_DialogYesButton},
      {QStringLiteral("B_TSJY"), QStyle::SP_FileDialogDetailedView},
      {QStringLiteral("B_YQTS"), QStyle::SP_MessageBoxWarning},
      {QStringLiteral("B_QKJY"), QStyle::SP_FileDialogListView},
      {QStringLiteral("B_YQQK"), QStyle::SP_MessageBoxWarning},
      {QStringLiteral("B_DZGL"), QStyle::SP_DirHomeIcon},
      {QStringLiteral("B_TSBM"), QStyle::SP_FileDialogNewFolder},
      {QStringLiteral("B_TSJS"), QStyle::SP_FileDialogContentsView},
      {QStringLiteral("B_QKBM"), QStyle::SP_FileDialogNewFolder},
      {QStringLiteral("B_QKJS"), QStyle::SP_FileDialogContentsView},
      {QStringLiteral("B_EXIT"), QStyle::SP_DialogCloseButton}};
  return icons.value(name, QStyle::SP_FileIcon);
}

}  // namespace

// The values are filled before anything is built, because the title, the first status panel and
// the registry's windows read them.
TBookMainForm::TBookMainForm(ProgramValues& values, const db::Database& database, Edition edition,
                             const QString& reportUnitName, QWidget* parent)
    : QMainWindow(parent), values_(values) {
  setObjectName(QStringLiteral("BookMainForm"));
  values_.database = database;
  values_.edition = edition;
  values_.ReportUnitName = reportUnitName;
  setWindowTitle(reportUnitName + QStringLiteral("图书管理系统"));
  // Child windows take it too: a maximised one shows it at the left of the menu bar.
  setWindowIcon(BookShelfPicture::icon());
  setWindowState(Qt::WindowMaximized);

  area_ = new BackgroundMdiArea(this);
  area_->setObjectName(QStringLiteral("MainImage"));
  setCentralWidget(area_);
  // The registry holds values_ by reference, so every window it opens shares this set.
  windows_ = new WindowRegistry(area_, this, values_);

  buildMenu();
  MenuBarKeys::install(this);
  buildToolBars();
  buildStatusBar();
  // The registry exists by now. The three dialogs registered here are opened by name through
  // runEntry like any other entry.
  registerOwnDialogs();

  auto* changePicture = new QAction(QStringLiteral("更换背景图片"), this);
  changePicture->setObjectName(QStringLiteral("MPOP_GHBJTP"));
  connect(changePicture, &QAction::triggered, this, &TBookMainForm::MPOP_GHBJTPClick);
  // With ActionsContextMenu, a right click on the background lists the area's actions, here only
  // the picture change.
  area_->setContextMenuPolicy(Qt::ActionsContextMenu);
  area_->addAction(changePicture);
}

TBookMainForm::~TBookMainForm() = default;

// Each action runs `entry`, not its own name. This is how a tool button runs a menu entry: B_XTDL,
// for example, runs m_XTDL.
QAction* TBookMainForm::addComponent(const QString& name, const QString& caption, const QString& entry) {
  auto* action = new QAction(caption, this);
  action->setObjectName(name);
  connect(action, &QAction::triggered, this, [this, entry] { runEntry(entry); });
  // Actions are keyed in lower case so that names from the rights tables match whatever their
  // case. A later name that differs only in case replaces the earlier one.
  components_.insert(name.toLower(), action);
  return action;
}

void TBookMainForm::buildMenu() {
  QHash<QString, QMenu*> menus;
  for (const QString& heading : mainMenuHeadings()) menus.insert(heading, menuBar()->addMenu(heading));
  for (const MenuEntry& entry : mainMenuEntries()) {
    // Every heading's menu was added first, so entries go under their heading in table order.
    QMenu* menu = menus.value(entry.heading);
    if (entry.separatorBefore) menu->addSeparator();
    QAction* action = addComponent(entry.name, entry.caption, entry.name);
    // An entry's enabled state comes from the table until a login applies rights.
    action->setEnabled(entry.enabledAtStart);
    menu->addAction(action);
  }
}

void TBookMainForm::buildToolBars() {
  auto makeBar = [this](const QString& name) {
    auto* bar = new QToolBar(this);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    bar->setMovable(false);
    addToolBar(Qt::TopToolBarArea, bar);
    return bar;
  };
  auto addButton = [this](QToolBar* bar, const QString& name, const QString& caption, const QString& entry) {
    QAction* action = addComponent(name, caption, entry);
    action->setIcon(style()->standardIcon(buttonIcon(name)));
    // Button names are kept separately so that ApplyOperatorRights hides buttons instead of
    // greying them out.
    buttonNames_.insert(name.toLower());
    bar->addAction(action);
  };

  addButton(makeBar(QStringLiteral("LoginBar")), QStringLiteral("B_XTDL"), QStringLiteral("系统登录"),
            QStringLiteral("m_XTDL"));
  // Large buttons stay hidden until a login. A group start puts a separator before its button.
  largeButtonBar_ = makeBar(QStringLiteral("LargeButtonBar"));
  for (const LargeButton& button : largeButtons()) {
    if (button.groupStart) largeButtonBar_->addSeparator();
    addButton(largeButtonBar_, button.name, button.caption, button.menuEntry);
  }
  largeButtonBar_->setVisible(false);
  addButton(makeBar(QStringLiteral("ExitBar")), QStringLiteral("B_EXIT"), QStringLiteral("退出系统"),
            QStringLiteral("M_EXIT"));
}

void TBookMainForm::buildStatusBar() {
  const struct {
    int width;
    Qt::Alignment alignment;
    bool raised;
  } panels[] = {{360, Qt::AlignLeft | Qt::AlignVCenter, false},
                {360, Qt::AlignCenter, false},
                {150, Qt::AlignCenter, true}};
  // Panels are indexed left to right: 0 shows the unit name, 1 the login and 2 the supplier.
  // setStatusPanelText uses these indexes.
  for (const auto& panel : panels) {
    auto* label = new QLabel(this);
    // At least the panel's width; a longer text widens it rather than being cut off.
    label->setMinimumWidth(panel.width);
    label->setAlignment(panel.alignment);
    label->setFrameStyle(QFrame::Panel | (panel.raised ? QFrame::Raised : QFrame::Sunken));
    statusBar()->addWidget(label);
    statusPanels_ << label;
  }
  setStatusPanelText(0, values_.ReportUnitName);
  showSupplier();
}

// The panel index is not checked; it must be 0, 1 or 2.
void TBookMainForm::setStatusPanelText(int panel, const QString& text) {
  statusPanels_[panel]->setText(text);
  statusPanels_[panel]->setToolTip(text);
}

void TBookMainForm::showSupplier() {
  const SystemParameters& p = values_.parameters;
  setStatusPanelText(2, p.CompanyName + QLatin1Char(' ') + p.CompanyWebSite);
}

QString TBookMainForm::statusPanelText(int panel) const {
  return statusPanels_.value(panel)->text();
}

void TBookMainForm::registerOwnDialogs() {
  windows_->registerDialog(QStringLiteral("m_XTDL"), [this](QWidget* owner, ProgramValues& values) {
    auto* dialog = new TLoginForm(values, owner);
    // Each login dialog's loggedIn signal applies the new operator's rights to this window.
    connect(dialog, &TLoginForm::loggedIn, this, &TBookMainForm::ApplyOperatorRights);
    return dialog;
  });
  windows_->registerDialog(QStringLiteral("M_XGMIMA"), [](QWidget* owner, ProgramValues& values) {
    return new TChangePassForm(values, owner);
  });
  windows_->registerDialog(QStringLiteral("M_About"), [](QWidget* owner, ProgramValues& values) {
    return new TAboutForm(values, owner);
  });
}

// The lookup ignores case and gives null for a name that no entry or button has.
QAction* TBookMainForm::component(const QString& name) const {
  return components_.value(name.toLower());
}

void TBookMainForm::runEntry(const QString& name) {
  // Exit and help are handled here, in any letter case. Every other name goes to the registry.
  if (name.compare(QLatin1String("M_EXIT"), Qt::CaseInsensitive) == 0) {
    close();
  } else if (name.compare(QLatin1String("M_HELP"), Qt::CaseInsensitive) == 0) {
    M_HELPClick();
  } else {
    windows_->open(name);
  }
}

void TBookMainForm::ApplyOperatorRights(int operatorId) {
  // Shows the operator's code, name and login time in panel 1, so the login must have filled
  // values_ before the signal arrives.
  setStatusPanelText(1, QStringLiteral("登录人：[") + values_.OperatorCode + QLatin1Char(']') +
                            values_.OperatorName + QStringLiteral("          登录时间：") +
                            values_.LoginTime.toString(QStringLiteral("hh:mm:ss")));
  component(QStringLiteral("M_XGMIMA"))->setEnabled(true);
  largeButtonBar_->setVisible(true);

  QStringList nameable;
  QList<OperatorRight> rights;
  // If the first query fails, both lists stay empty and nothing is reset. If the second fails,
  // every nameable entry ends up refused.
  try {
    nameable = OperatorRights::nameableComponents(values_.database);
    rights = OperatorRights::of(values_.database, operatorId);
  } catch (const db::DbError& error) {
    Prompt::message(error.text(), this);
  }
  // Nothing an earlier operator was granted survives: every nameable entry starts refused.
  for (const QString& name : nameable) {
    QAction* action = component(name);
    if (!action) continue;
    // A button is hidden outright; a menu entry stays visible but is disabled.
    if (buttonNames_.contains(name.toLower())) {
      action->setVisible(false);
    } else {
      action->setVisible(true);
      action->setEnabled(false);
    }
  }
  // For example, a row with code M_X, button B_Y and CZQX 1 shows and enables M_X and shows B_Y.
  // With CZQX 0, both are hidden. An entry with no row at all stays visible but disabled.
  for (const OperatorRight& right : rights) {
    QAction* entry = component(right.code);
    QAction* button = right.barCode.isEmpty() ? nullptr : component(right.barCode);
    if (entry) {
      entry->setVisible(right.granted);
      // A refused entry is only hidden; the reset above has already disabled it.
      if (right.granted) entry->setEnabled(true);
    }
    if (button) button->setVisible(right.granted);
  }
  // Visibility has changed, so separators and headings are adjusted to the entries left showing.
  tidyMenus();
}

void TBookMainForm::tidyMenus() {
  for (QAction* heading : menuBar()->actions())
    if (heading->menu()) MenuTidy::showSeparatorsBetweenGroups(heading->menu());
  MenuTidy::showHeadingsWithEntries(menuBar());
  // The large button bar's separators are tidied the same way as the menus'.
  MenuTidy::showSeparatorsBetweenGroups(largeButtonBar_);
}

void TBookMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Later show events start nothing.
  if (shown_) return;
  shown_ = true;
  // The one-second delay lets the window appear before the picture and the database are read.
  QTimer::singleShot(1000, this, &TBookMainForm::loadStartValues);
}

void TBookMainForm::loadStartValues() {
  const ConfigIniFile config;
  // A missing configuration file or an unreadable picture leaves the background as it is.
  if (config.exists()) {
    const QPixmap pixmap = backgroundPicture(config.read(kBackImage));
    if (!pixmap.isNull()) area_->setPicture(pixmap);
  }
  const SystemParameterLoader::Result loaded = SystemParameterLoader::load(values_.database);
  // The loaded parameters replace the current ones even after an error; values read before the
  // failure are kept.
  values_.parameters = loaded.parameters;
  showSupplier();
  // The supplier panel is updated before any error is shown.
  if (!loaded.error.isEmpty()) Prompt::message(loaded.error, this);
}

// Returns true only when the picture was read and shown. The path is saved only if the
// configuration file exists.
bool TBookMainForm::changeBackgroundPicture(const QString& path) {
  // A path the guard refuses stops here, with no further message from this method.
  if (platform::FileDialogGuard::refuses(path, this)) return false;
  const QPixmap pixmap = backgroundPicture(path);
  if (pixmap.isNull()) {
    Prompt::message(QStringLiteral("图片文件无法读取！"), this);
    return false;
  }
  area_->setPicture(pixmap);
  const ConfigIniFile config;
  if (config.exists()) config.write(kBackImage, path);
  return true;
}

// Replaces the file dialog with a given function; an empty function brings the dialog back.
void TBookMainForm::setPictureChooser(std::function<QString()> choose) {
  choosePicture_ = std::move(choose);
}

void TBookMainForm::MPOP_GHBJTPClick() {
  // The filter lists one *.ext pattern for each format QImageReader supports.
  QStringList patterns;
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    patterns << QStringLiteral("*.") + QString::fromLatin1(format);
  const QString path = choosePicture_
                           ? choosePicture_()
                           : QFileDialog::getOpenFileName(
                                 this, QStringLiteral("更换背景图片"), QString(),
                                 QStringLiteral("图片文件 (%1)").arg(patterns.join(QLatin1Char(' '))));
  // An empty path, as from a cancelled dialog, changes nothing.
  if (!path.isEmpty()) changeBackgroundPicture(path);
}

void TBookMainForm::M_HELPClick() {
  const QString help = platform::besideProgram(QString::fromLatin1(kHelpFile));
  // The help file is looked for beside the program. A missing file and a failed launch show the
  // same notice.
  if (!QFile::exists(help) || !QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
    Prompt::inform(QStringLiteral("帮助正在建设中"), QStringLiteral("注意"), platform::PromptIcon::Warning,
                   this);
}

bool TBookMainForm::mayQuit() {
  const QList<QMdiSubWindow*> frames = area_->subWindowList(QMdiArea::CreationOrder);
  // Children are asked newest first. The first one that refuses stops the quit before the operator
  // is asked.
  for (auto frame = frames.crbegin(); frame != frames.crend(); ++frame)
    if (auto* child = qobject_cast<ChildWindow*>((*frame)->widget()); child && !child->mayClose())
      return false;
  return Prompt::askYesNo(QStringLiteral("真的要退出系统吗？"), QStringLiteral("提示信息"), this);
}

// Closes children newest first. approveClose comes before close so that a child's own close
// handling does not ask the operator again.
void TBookMainForm::closeChildren() {
  const QList<QMdiSubWindow*> frames = area_->subWindowList(QMdiArea::CreationOrder);
  for (auto frame = frames.crbegin(); frame != frames.crend(); ++frame) {
    // Each window answered already; it is not asked a second time.
    if (auto* child = qobject_cast<ChildWindow*>((*frame)->widget())) child->approveClose();
    (*frame)->close();
  }
}

void TBookMainForm::closeEvent(QCloseEvent* event) {
  if (!mayQuit()) {
    event->ignore();
    return;
  }
  closeChildren();
  // The connection is replaced by a default one only after every child has closed.
  values_.database = db::Database();
  event->accept();
}

}  // namespace shell
