/*
 * Tests the main window TBookMainForm. It checks the menu and large-button toolbar against fixed
 * tables, how operator rights hide and disable entries, login and password change through their
 * dialogs, child-window and dialog registration, closing with unsaved rows, the status panels,
 * keyboard access to the menu, About and Help. Modal dialogs are driven by whenDialogOpens, which
 * queues a zero-delay timer that acts on the active modal widget after runEntry opens it. Prompt
 * answers are scripted with Prompt::scriptAnswers and read back with takeShown or lastText, and
 * ProgramValues::current() is reset after each case.
 */
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "platform/db/Query.h"
#include "platform/prompt/Prompt.h"
#include "shell/BackgroundMdiArea.h"
#include "shell/ChildWindow.h"
#include "shell/TAboutForm.h"
#include "shell/TBookMainForm.h"
#include "shell/TChangePassForm.h"
#include "shell/TLoginForm.h"
#include "shell/WindowRegistry.h"
#include "support/TestDatabase.h"

using platform::Prompt;
using platform::PromptAnswer;
using shell::ProgramValues;
using shell::TBookMainForm;

namespace {

// A work window with rows that are not saved yet.
class StandInWindow : public shell::ChildWindow {
 public:
  // Whether the window reports rows not yet saved; cases set it directly.
  bool unsaved = false;
  // What saveRows returns; when false, the rows stay unsaved.
  bool saveSucceeds = true;
  // Counts the saveRows calls.
  int saves = 0;
  bool hasUnsavedRows() const override { return unsaved; }
  bool saveRows() override {
    ++saves;
    if (saveSucceeds) unsaved = false;
    return saveSucceeds;
  }
};

// Entries enabled before anyone logs in: login, exit, help and about.
const QStringList kAlwaysUsable = {QStringLiteral("m_XTDL"), QStringLiteral("M_EXIT"),
                                   QStringLiteral("M_HELP"), QStringLiteral("M_About")};

// Marks a separator line in kMenu, kLargeButtonBar and in the output of listed.
const QString kSeparator = QStringLiteral("|");

// The main menu as the users' manual lists it, heading by heading: each entry's name and
// caption, "|" for a separator line.
const QList<std::pair<QString, QStringList>> kMenu = {
    {"系统管理", {"m_XTDL 系统登录", "M_XGMIMA 修改密码", "M_EXIT 系统退出"}},
    {"日常流通管理",
     {"M_TSJYGL 图书借阅管理", "M_TSYYGL 图书预约管理", "M_YQTSCX 逾期图书查询", "|", "M_QKJYGL 期刊借阅管理",
      "M_QKYYGL 期刊预约管理", "M_YQQKCX 逾期期刊查询"}},
    {"读者管理", {"M_DZDAGL 读者档案管理", "M_DZJYQKCX 借阅情况查询"}},
    {"图书管理",
     {"M_TSDGGL 图书订购管理", "M_TSBMRKGL 图书编目入库", "M_TSXZGL 图书注销管理", "|",
      "M_TSDACX 图书档案查询", "M_TSJYQKCX 借阅情况查询", "|", "M_TSDGCX 图书订购查询",
      "M_TSRKCX 图书入库查询", "M_TSZXCX 图书注销查询"}},
    {"期刊管理",
     {"M_QKDGGL 期刊订购管理", "M_QKDDGL 期刊登到管理", "M_GKHTGL 过刊合订管理", "M_QKZXGL 期刊注销管理", "|",
      "M_QKDACX 期刊档案查询", "M_QKJYQKCX 借阅情况查询", "|", "M_QKDGCX 期刊订购查询",
      "M_QKDDCX 期刊登到查询", "M_GKHDCX 过刊合订查询", "M_QKZXCX 期刊注销查询"}},
    {"统计分析",
     {"M_TSZHQKTJ 图书综合情况统计", "M_TSZJQKTJ 图书增加情况统计", "M_TSJSQKTJ 图书减少情况统计",
      "M_YQWHTSTJ 逾期未还图书统计", "M_TSJYPH 图书借阅排行统计", "m_tsgcsltj 图书馆藏数量统计", "|",
      "M_QKZHTJ 期刊综合情况统计", "M_QKZJTJ 期刊增加情况统计", "M_QLJSQKTJ 期刊减少情况统计",
      "M_YQWHQKTJ 逾期未还期刊统计", "M_QKJYPH 期刊借阅排行统计", "m_qkgcsltj 期刊馆藏数量统计", "|",
      "m_gzltjb 工作量综合统计表"}},
    {"基础数据维护",
     {"M_XTCSWH 系统参数设置", "M_TSLBWH 图书分类维护", "m_qkflwh 期刊分类维护", "M_CBSWH 出版社维护",
      "M_DZLBWH 读者类别维护", "M_GCSJSZ 馆藏位置设置", "M_JCDMWH 基础代码维护"}},
    {"系统维护",
     {"M_CZYGL 操作员管理", "M_TSDACSH 图书档案维护", "M_QKDACSH 期刊档案维护", "m_csqlwh 数据初始清理"}},
    {"帮助", {"M_HELP 帮助", "M_About 关于"}},
};

// The toolbar shown after login, and the entry whose handler each large button runs.
const QStringList kLargeButtonBar = {"B_TSJY 图书借阅",
                                     "B_YQTS 逾期图书",
                                     "|",
                                     "B_QKJY 期刊借阅",
                                     "B_YQQK 逾期期刊",
                                     "|",
                                     "B_DZGL 读者管理",
                                     "|",
                                     "B_TSBM 图书编目",
                                     "B_TSJS 图书检索",
                                     "|",
                                     "B_QKBM 期刊编目",
                                     "B_QKJS 期刊检索"};
// Maps each of the nine large buttons on kLargeButtonBar to the menu entry it runs.
const QList<std::pair<QString, QString>> kButtonEntries = {
    {"B_TSJY", "M_TSJYGL"}, {"B_YQTS", "M_YQTSCX"}, {"B_QKJY", "M_QKJYGL"},
    {"B_YQQK", "M_YQQKCX"}, {"B_DZGL", "M_DZDAGL"}, {"B_TSBM", "M_TSBMRKGL"},
    {"B_TSJS", "M_TSDACX"}, {"B_QKBM", "M_QKDDGL"}, {"B_QKJS", "M_QKDACX"}};

// Every entry name in kMenu, taken as the text before the first blank, with separators skipped.
QStringList entryNames() {
  QStringList names;
  for (const auto& [heading, entries] : kMenu)
    for (const QString& entry : entries)
      if (entry != kSeparator) names << entry.section(QLatin1Char(' '), 0, 0);
  return names;
}

// What a holder of actions lists, written as the tables above; only what the user sees when
// `visibleOnly`.
QStringList listed(const QList<QAction*>& actions, bool visibleOnly) {
  QStringList items;
  for (const QAction* action : actions) {
    if (visibleOnly && !action->isVisible()) continue;
    items << (action->isSeparator() ? kSeparator : action->objectName() + QLatin1Char(' ') + action->text());
  }
  return items;
}

// Rebuilds the menu bar in the same shape as kMenu: heading text with its listed entries, skipping
// hidden headings when visibleOnly is set.
QList<std::pair<QString, QStringList>> builtMenu(TBookMainForm& form, bool visibleOnly) {
  QList<std::pair<QString, QStringList>> menu;
  for (QAction* heading : form.menuBar()->actions())
    if (!visibleOnly || heading->isVisible())
      menu.append({heading->text(), listed(heading->menu()->actions(), visibleOnly)});
  return menu;
}

QStringList visibleHeadings(TBookMainForm& form) {
  QStringList headings;
  for (const auto& [heading, entries] : builtMenu(form, true)) headings << heading;
  return headings;
}

// Finds the tool button that any toolbar shows for the named component, or nullptr if none does.
QToolButton* buttonFor(TBookMainForm& form, const QString& name) {
  QAction* action = form.component(name);
  for (QToolBar* bar : form.findChildren<QToolBar*>())
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) return button;
  return nullptr;
}

// Runs `fill` on the modal dialog the next entry opens.
template <typename Dialog>
void whenDialogOpens(std::function<void(Dialog*)> fill) {
  // The zero-delay timer fires once an event loop runs, which happens inside the modal dialog just
  // opened, so the active modal widget is that dialog. If fill leaves it open, it is rejected so
  // the entry that opened it can return.
  QTimer::singleShot(0, [fill] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    fill(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

// Queues the filling of the login dialog, then opens the dialog through the m_XTDL entry.
void logInThroughDialog(TBookMainForm& form, const QString& code, const QString& password) {
  whenDialogOpens<shell::TLoginForm>([code, password](shell::TLoginForm* dialog) {
    dialog->CodeTextEdit->setText(code);
    dialog->PassTextEdit->setText(password);
    dialog->Okbtn->click();
  });
  form.runEntry(QStringLiteral("m_XTDL"));
}

// Adds an operator whose name equals its code and whose password is empty. Each function 1 to 50
// gets a CZRY_Fanction row with CZQX 0 if refused and 1 otherwise; functions in missing get no
// row.
void addOperatorRefusing(const db::Database& database, int id, const QString& code, const QList<int>& refused,
                         const QList<int>& missing = {}) {
  db::Query(database,
            QStringLiteral("INSERT INTO CZRYB (Id, Code, Pass, Name) VALUES (:id, :code, '', :code)"))
      .bind(QStringLiteral(":id"), id)
      .bind(QStringLiteral(":code"), code)
      .exec();
  for (int function = 1; function <= 50; ++function) {
    if (missing.contains(function)) continue;
    db::Query(database, QStringLiteral("INSERT INTO CZRY_Fanction (RyId, FId, CZQX) VALUES (:r, :f, :q)"))
        .bind(QStringLiteral(":r"), id)
        .bind(QStringLiteral(":f"), function)
        .bind(QStringLiteral(":q"), refused.contains(function) ? 0 : 1)
        .exec();
  }
}

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  // URLs that QDesktopServices passes to openUrl while this object handles the file scheme.
  QList<QUrl> openedUrls_;

  // An entry counts as usable only when it is both visible and enabled.
  static bool usable(TBookMainForm& form, const QString& name) {
    QAction* action = form.component(name);
    return action->isVisible() && action->isEnabled();
  }

 public slots:
  void openUrl(const QUrl& url) { openedUrls_ << url; }

 private slots:
  void initTestCase() {
    qputenv("LIBRARY_PROGRAM_DIR", folder_.path().toLocal8Bit());
    // Routes file URLs to openUrl, so Help's file is recorded instead of launched.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
  }
  void init() { Prompt::scriptAnswers({}); }
  // Logs the shared ProgramValues out so that no operator carries over into the next case.
  void cleanup() { ProgramValues::current().reset(); }

  // Before login and with no database, the built menu must match kMenu with and without the
  // visible-only filter, only kAlwaysUsable entries are enabled, and component lookup ignores
  // case. The large-button bar is hidden yet already holds all its buttons, while B_XTDL and
  // B_EXIT, which are not on it, are enabled.
  void menuIsTheDocumentedOne() {
    TBookMainForm form(ProgramValues::current(), db::Database(), shell::Edition::Standalone, QString());
    QCOMPARE(builtMenu(form, false), kMenu);
    QCOMPARE(builtMenu(form, true), kMenu);  // disabled entries are seen
    for (const QString& name : entryNames())
      QVERIFY2(form.component(name)->isEnabled() == kAlwaysUsable.contains(name), qPrintable(name));
    QCOMPARE(form.component(QStringLiteral("m_xtdl")), form.component(QStringLiteral("M_XTDL")));
    QVERIFY(form.largeButtonBar()->isHidden());
    QCOMPARE(listed(form.largeButtonBar()->actions(), false), kLargeButtonBar);
    QVERIFY(form.component(QStringLiteral("B_XTDL"))->isEnabled());
    QVERIFY(form.component(QStringLiteral("B_EXIT"))->isEnabled());
  }

  // Each large button, clicked, opens its own entry's window or runs its entry's handler.
  void everyLargeButtonRunsItsEntry_data() { testsupport::addEngineRows(); }
  // Registers a StandInWindow named after each button's entry so every click can be checked by
  // name. Clicking B_XTDL before login must open the login dialog. After logging in as Admin, each
  // button clicked in turn must open exactly one new window. B_EXIT then asks only the quit
  // question and, answered No, leaves the form shown.
  void everyLargeButtonRunsItsEntry() {
    LIBRARY_TEST_DATABASE(fixture);
    TBookMainForm form(ProgramValues::current(), fixture.database(), shell::Edition::Standalone, QString());
    for (const auto& [button, entry] : kButtonEntries) {
      form.windows().registerChild(entry, [entry = entry](const shell::ProgramValues&) {
        auto* window = new StandInWindow;
        window->setObjectName(entry);
        return window;
      });
    }
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    bool loginOpened = false;
    whenDialogOpens<shell::TLoginForm>([&loginOpened](shell::TLoginForm*) { loginOpened = true; });
    QTest::mouseClick(buttonFor(form, QStringLiteral("B_XTDL")), Qt::LeftButton);
    QVERIFY(loginOpened);
    logInThroughDialog(form, QStringLiteral("Admin"), QString());
    QVERIFY(form.largeButtonBar()->isVisible());

    int opened = 0;
    for (const auto& [button, entry] : kButtonEntries) {
      // No window exists for the entry before its button is clicked.
      QVERIFY(!form.windows().openChild(entry));
      QTest::mouseClick(buttonFor(form, button), Qt::LeftButton);
      shell::ChildWindow* window = form.windows().openChild(entry);
      QVERIFY2(window && window->objectName() == entry, qPrintable(button));
      QCOMPARE(form.windows().openChildren().size(), ++opened);
    }

    Prompt::scriptAnswers({PromptAnswer::No, PromptAnswer::No});
    QTest::mouseClick(buttonFor(form, QStringLiteral("B_EXIT")), Qt::LeftButton);
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("真的要退出系统吗？"));
    QVERIFY(form.isVisible());
  }

  // Rights that leave a heading nothing to show hide the heading, and no separator leads,
  // trails or doubles in a menu or on the large-button bar; a later login with more rights
  // shows them again.
  void fewRightsLeaveNoEmptyHeadingOrDoubledSeparator_data() {
    // granted lists the function numbers left granted; every other number from 1 to 50 is refused.
    // headings is the visible heading row, circulation the visible items of the second heading,
    // and buttons the visible large-button bar.
    QTest::addColumn<QList<int>>("granted");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("circulation");
    QTest::addColumn<QStringList>("buttons");
    const QString lending = QStringLiteral("M_TSJYGL 图书借阅管理");
    for (const char* engine : {"sqlite", "postgres"}) {
      // With only function 45 there is one circulation entry and one button, so no separator may
      // show beside either.
      QTest::addRow("%s:book lending only", engine)
          << QList<int>{45} << QStringList{"系统管理", "日常流通管理", "帮助"} << QStringList{lending}
          << QStringList{"B_TSJY 图书借阅"};
      // The two buttons come from different groups and must keep exactly one separator between
      // them, none at either end.
      QTest::addRow("%s:groups apart", engine)
          << QList<int>{45, 1, 41} << QStringList{"系统管理", "日常流通管理", "读者管理", "系统维护", "帮助"}
          << QStringList{lending} << QStringList{"B_TSJY 图书借阅", "|", "B_DZGL 读者管理"};
      QTest::addRow("%s:periodicals", engine)
          << QList<int>{48, 12} << QStringList{"系统管理", "日常流通管理", "期刊管理", "帮助"}
          << QStringList{"M_QKJYGL 期刊借阅管理"} << QStringList{"B_QKJY 期刊借阅", "|", "B_QKBM 期刊编目"};
    }
  }
  // Logging in as Admin after the restricted operator must show the full menu and bar again, so
  // nothing hidden by the earlier login stays hidden.
  void fewRightsLeaveNoEmptyHeadingOrDoubledSeparator() {
    QFETCH(QList<int>, granted);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, circulation);
    QFETCH(QStringList, buttons);
    LIBRARY_TEST_DATABASE(fixture);
    QList<int> refused;
    for (int function = 1; function <= 50; ++function)
      if (!granted.contains(function)) refused << function;
    addOperatorRefusing(fixture.database(), 2, QStringLiteral("few"), refused);
    TBookMainForm form(ProgramValues::current(), fixture.database(), shell::Edition::Standalone, QString());

    logInThroughDialog(form, QStringLiteral("few"), QString());
    QCOMPARE(visibleHeadings(form), headings);
    // value(1) is the second visible heading, which every row expects to be the circulation menu.
    QCOMPARE(builtMenu(form, true).value(1).second, circulation);
    QCOMPARE(listed(form.largeButtonBar()->actions(), true), buttons);

    logInThroughDialog(form, QStringLiteral("Admin"), QString());
    QCOMPARE(builtMenu(form, true), kMenu);
    QCOMPARE(listed(form.largeButtonBar()->actions(), true), kLargeButtonBar);
  }

  // The panels keep their widths where the text fits; the supplier's text is never cut off.
  void statusPanelsShowTheirWholeText() {
    // The first two status panels must keep a width of 360. The third holds the supplier text and
    // must become wide enough for the whole text; QTRY waits because the layout may settle only
    // after the window is shown.
    TBookMainForm form(ProgramValues::current(), db::Database(), shell::Edition::Standalone,
                       QStringLiteral("实验图书馆"));
    form.setWindowState(Qt::WindowNoState);
    form.resize(1400, 600);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QList<QLabel*> panels = form.statusBar()->findChildren<QLabel*>();
    QCOMPARE(panels.size(), 3);
    QCOMPARE(panels[0]->width(), 360);
    QCOMPARE(panels[1]->width(), 360);
    QCOMPARE(panels[2]->text(), QStringLiteral("图书管理系统开发组 www.example.com"));
    QTRY_VERIFY2(
        panels[2]->contentsRect().width() >= panels[2]->fontMetrics().horizontalAdvance(panels[2]->text()),
        qPrintable(QString::number(panels[2]->width())));
  }

  // The login dialog's LoginPicture label must carry a pixmap at least 64 pixels wide.
  void loginDialogShowsItsPicture() {
    shell::TLoginForm dialog(ProgramValues::current());
    const auto* picture = dialog.findChild<QLabel*>(QStringLiteral("LoginPicture"));
    QVERIFY(picture);
    QVERIFY(!picture->pixmap().isNull());
    QVERIFY(picture->pixmap().width() >= 64);
  }

  void adminLoginEnablesEverything_data() { testsupport::addEngineRows(); }
  // A wrong password shows the warning and keeps entries disabled and the bar hidden. Admin with
  // the empty password then makes every entry usable and every large button visible. Status panel
  // 1 must read the code in brackets, the name, a run of blanks and the login time, whose last
  // eight characters equal LoginTime as hh:mm:ss.
  void adminLoginEnablesEverything() {
    LIBRARY_TEST_DATABASE(fixture);
    TBookMainForm form(ProgramValues::current(), fixture.database(), shell::Edition::Standalone,
                       QStringLiteral("实验图书馆"));
    form.show();

    logInThroughDialog(form, QStringLiteral("Admin"), QStringLiteral("wrong"));
    QCOMPARE(Prompt::lastText(), QStringLiteral("用户密码错误，请重新登录！"));
    QVERIFY(!ProgramValues::current().isLoggedIn());
    QVERIFY(form.largeButtonBar()->isHidden());
    QVERIFY(!form.component(QStringLiteral("M_TSJYGL"))->isEnabled());

    logInThroughDialog(form, QStringLiteral("Admin"), QString());
    QVERIFY(ProgramValues::current().isLoggedIn());
    QVERIFY(!form.largeButtonBar()->isHidden());
    for (const QString& name : entryNames()) QVERIFY2(usable(form, name), qPrintable(name));
    for (const auto& [button, entry] : kButtonEntries)
      QVERIFY2(form.component(button)->isVisible(), qPrintable(button));
    const QString login = form.statusPanelText(1);
    QVERIFY2(login.startsWith(QStringLiteral("登录人：[Admin]系统管理员          登录时间：")),
             qPrintable(login));
    QCOMPARE(login.right(8), ProgramValues::current().LoginTime.toString(QStringLiteral("hh:mm:ss")));
  }

  void rightsApplyFromACleanSlate_data() { testsupport::addEngineRows(); }
  void rightsApplyFromACleanSlate() {
    LIBRARY_TEST_DATABASE(fixture);
    // Refused: 45 图书借阅管理 (B_TSJY) and 3 图书订购管理; missing rows: 6 图书档案查询 (B_TSJS).
    addOperatorRefusing(fixture.database(), 2, QStringLiteral("zhang"), {45, 3});
    addOperatorRefusing(fixture.database(), 3, QStringLiteral("li"), {}, {6});
    TBookMainForm form(ProgramValues::current(), fixture.database(), shell::Edition::Standalone, QString());
    // Whether lending and ordering show must follow the arguments, while password change and the
    // overdue query with its button stay usable for every operator.
    const auto check = [&form](bool lendingShown, bool ordersShown) {
      QCOMPARE(form.component(QStringLiteral("M_TSJYGL"))->isVisible(), lendingShown);
      QCOMPARE(form.component(QStringLiteral("B_TSJY"))->isVisible(), lendingShown);
      QCOMPARE(form.component(QStringLiteral("M_TSDGGL"))->isVisible(), ordersShown);
      QCOMPARE(usable(form, QStringLiteral("M_TSJYGL")), lendingShown);
      QVERIFY(usable(form, QStringLiteral("M_XGMIMA")));
      QVERIFY(usable(form, QStringLiteral("M_YQTSCX")) &&
              form.component(QStringLiteral("B_YQTS"))->isVisible());
    };

    // Rights are applied anew at each login: zhang loses lending and ordering, Admin gets them
    // back, and zhang loses them again.
    logInThroughDialog(form, QStringLiteral("zhang"), QString());
    check(false, false);
    logInThroughDialog(form, QStringLiteral("Admin"), QString());
    check(true, true);
    logInThroughDialog(form, QStringLiteral("zhang"), QString());
    check(false, false);

    // After Admin, an operator without a row for a function does not inherit it.
    logInThroughDialog(form, QStringLiteral("Admin"), QString());
    logInThroughDialog(form, QStringLiteral("li"), QString());
    // A function with no rights row counts as refused: its entry is disabled and its button
    // hidden, while lending, granted to li, stays usable.
    QVERIFY(!form.component(QStringLiteral("M_TSDACX"))->isEnabled());
    QVERIFY(!form.component(QStringLiteral("B_TSJS"))->isVisible());
    QVERIFY(usable(form, QStringLiteral("M_TSJYGL")));
  }

  void passwordChangeTakesEffectAtNextLogin_data() { testsupport::addEngineRows(); }
  // Drives TChangePassForm through M_XGMIMA three times: a wrong old password, then differing new
  // passwords, then a valid change to n. The dialog must show the operator as [code]name in a
  // disabled field. When a submit fails and the dialog stays open, all three password fields must
  // be cleared. Afterwards the empty password fails and n logs in.
  void passwordChangeTakesEffectAtNextLogin() {
    LIBRARY_TEST_DATABASE(fixture);
    TBookMainForm form(ProgramValues::current(), fixture.database(), shell::Edition::Standalone, QString());
    logInThroughDialog(form, QStringLiteral("Admin"), QString());
    const auto change = [&form](const QString& old, const QString& first, const QString& second) {
      whenDialogOpens<shell::TChangePassForm>([=](shell::TChangePassForm* dialog) {
        QCOMPARE(dialog->CodenameTextEdit->text(), QStringLiteral("[Admin]系统管理员"));
        QVERIFY(!dialog->CodenameTextEdit->isEnabled());
        dialog->OldPassTextEdit->setText(old);
        dialog->NewPass1TextEdit->setText(first);
        dialog->NewPass2TextEdit->setText(second);
        dialog->Okbtn->click();
        if (dialog->isVisible()) {
          QVERIFY(dialog->OldPassTextEdit->text().isEmpty() && dialog->NewPass1TextEdit->text().isEmpty() &&
                  dialog->NewPass2TextEdit->text().isEmpty());
        }
      });
      form.runEntry(QStringLiteral("M_XGMIMA"));
    };
    change(QStringLiteral("x"), QStringLiteral("n"), QStringLiteral("n"));
    QCOMPARE(Prompt::lastText(), QStringLiteral("输入的原有密码不正确"));
    change(QString(), QStringLiteral("n1"), QStringLiteral("n2"));
    QCOMPARE(Prompt::lastText(), QStringLiteral("两次输入的新密码不相同！"));
    change(QString(), QStringLiteral("n"), QStringLiteral("n"));
    QCOMPARE(Prompt::lastText(), QStringLiteral("密码修改成功！"));

    ProgramValues::current().LoginTime = {};
    logInThroughDialog(form, QStringLiteral("Admin"), QString());
    QCOMPARE(Prompt::lastText(), QStringLiteral("用户密码错误，请重新登录！"));
    logInThroughDialog(form, QStringLiteral("Admin"), QStringLiteral("n"));
    QVERIFY(ProgramValues::current().isLoggedIn());
  }

  // Return in the code field must move focus to the password field without closing the dialog.
  // Keypad Enter there must move focus to OK, and neither key may show a prompt.
  void enterMovesToTheNextField() {
    shell::TLoginForm dialog(ProgramValues::current());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.CodeTextEdit->setFocus();
    QTest::keyClick(dialog.CodeTextEdit, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dialog.PassTextEdit);
    QVERIFY(dialog.isVisible());
    QTest::keyClick(dialog.PassTextEdit, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), dialog.Okbtn);
    QVERIFY(Prompt::takeShown().isEmpty());
  }

  // F10, or Alt alone, opens the menu at its first heading, also while a child window has the
  // focus; the arrows go on to the next heading. Alt held with another key opens nothing.
  void menuOpensFromTheKeyboard_data() {
    QTest::addColumn<bool>("alt");
    QTest::newRow("F10") << false;
    QTest::newRow("Alt") << true;
  }
  // A StandInWindow with a line edit opens through M_TSJYGL so that focus sits inside a child
  // window. Alt held with Down must open no popup. Then F10, or Alt pressed and released alone,
  // must open the first heading's menu; Right moves to the second heading, and two Escapes close
  // the menu entirely.
  void menuOpensFromTheKeyboard() {
    QFETCH(bool, alt);
    TBookMainForm form(ProgramValues::current(), db::Database(), shell::Edition::Standalone, QString());
    QLineEdit* box = nullptr;
    form.windows().registerChild(QStringLiteral("M_TSJYGL"), [&box](const ProgramValues&) {
      auto* window = new StandInWindow;
      box = new QLineEdit(window);
      return window;
    });
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.runEntry(QStringLiteral("M_TSJYGL"));
    QVERIFY(box);
    box->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QTest::keyPress(box, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QTest::keyRelease(box, Qt::Key_Alt);
    QVERIFY(!QApplication::activePopupWidget());

    if (alt) {
      QTest::keyPress(box, Qt::Key_Alt, Qt::AltModifier);
      QTest::keyRelease(box, Qt::Key_Alt);
    } else {
      QTest::keyClick(box, Qt::Key_F10);
    }
    const QList<QAction*> headings = form.menuBar()->actions();
    QTRY_VERIFY(QApplication::activePopupWidget());
    QCOMPARE(QApplication::activePopupWidget(), headings.at(0)->menu());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
    QTRY_COMPARE(QApplication::activePopupWidget(), headings.at(1)->menu());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(headings.at(0)->text(), QStringLiteral("系统管理"));
  }

  // Typed passwords show as one "*" a character, whatever the style would draw.
  void passwordFieldsShowStars() {
    shell::TLoginForm login(ProgramValues::current());
    shell::TChangePassForm change(ProgramValues::current());
    for (QLineEdit* field :
         {login.PassTextEdit, change.OldPassTextEdit, change.NewPass1TextEdit, change.NewPass2TextEdit}) {
      field->setText(QStringLiteral("密码1"));
      // "密码1" has three characters, two of them CJK, and shows as three stars, so each character
      // counts once whatever its width.
      QCOMPARE(field->displayText(), QStringLiteral("***"));
    }
  }

  // Running M_TSJYGL by name, in lower case and through B_TSJY must create the window only once;
  // after it closes, running the entry again creates a second one. A registered dialog is built
  // anew on each run. Each factory must receive the form's own values by address. An entry with
  // nothing registered opens nothing and shows no prompt.
  void childWindowOpensOnce() {
    ProgramValues values;
    TBookMainForm form(values, db::Database(), shell::Edition::Standalone, QString());
    int created = 0;
    QList<const ProgramValues*> handed;
    form.windows().registerChild(QStringLiteral("M_TSJYGL"), [&created, &handed](const ProgramValues& given) {
      ++created;
      handed << &given;
      return new StandInWindow;
    });
    int dialogs = 0;
    form.windows().registerDialog(QStringLiteral("M_XTCSWH"),
                                  [&dialogs, &handed](QWidget* owner, ProgramValues& given) {
                                    ++dialogs;
                                    handed << &given;
                                    auto* dialog = new QDialog(owner);
                                    // Accepts the dialog as soon as its event loop runs, so
                                    // runEntry does not block.
                                    QTimer::singleShot(0, dialog, &QDialog::accept);
                                    return dialog;
                                  });
    form.show();
    form.runEntry(QStringLiteral("M_TSJYGL"));
    form.runEntry(QStringLiteral("m_tsjygl"));
    form.component(QStringLiteral("B_TSJY"))->trigger();
    QCOMPARE(created, 1);
    QCOMPARE(form.mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* frame = form.mdiArea()->subWindowList().first();
    QVERIFY(frame->isMaximized());
    // Maximised, its icon stands at the left of the menu bar: ours, not Qt's.
    QVERIFY(!form.windowIcon().isNull());
    // Equal cache keys show the frame uses the very icon the form holds.
    QCOMPARE(frame->windowIcon().cacheKey(), form.windowIcon().cacheKey());

    form.windows().openChild(QStringLiteral("M_TSJYGL"))->close();
    QTRY_VERIFY(form.mdiArea()->subWindowList().isEmpty());
    QCOMPARE(form.windows().openChild(QStringLiteral("M_TSJYGL")), nullptr);
    form.runEntry(QStringLiteral("M_TSJYGL"));
    QCOMPARE(created, 2);

    form.runEntry(QStringLiteral("M_XTCSWH"));
    form.runEntry(QStringLiteral("M_XTCSWH"));
    QCOMPARE(dialogs, 2);
    // Every window is handed the main window's values, never another set.
    QCOMPARE(handed, QList<const ProgramValues*>(4, &values));
    form.runEntry(QStringLiteral("M_TSYYGL"));  // its window does not exist yet
    QCOMPARE(form.mdiArea()->subWindowList().size(), 1);
    QVERIFY(Prompt::takeShown().isEmpty());
  }

  // Answers are consumed in order: first the save question for the one unsaved window, then the
  // quit question. Cancel stops at once. Yes with a failing save stops before asking to quit.
  // Otherwise the quit answer decides.
  void closingAsksEachChildThenWhetherToQuit_data() {
    QTest::addColumn<QList<PromptAnswer>>("answers");
    QTest::addColumn<bool>("saveSucceeds");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("questions");
    const QString save = QStringLiteral("数据已经修改，需要保存吗？");
    const QString quit = QStringLiteral("真的要退出系统吗？");
    QTest::newRow("cancel") << QList<PromptAnswer>{PromptAnswer::Cancel} << true << false
                            << QStringList{save};
    QTest::newRow("no, then yes") << QList<PromptAnswer>{PromptAnswer::No, PromptAnswer::Yes} << true << true
                                  << QStringList{save, quit};
    QTest::newRow("no, then no") << QList<PromptAnswer>{PromptAnswer::No, PromptAnswer::No} << true << false
                                 << QStringList{save, quit};
    QTest::newRow("yes saves") << QList<PromptAnswer>{PromptAnswer::Yes, PromptAnswer::Yes} << true << true
                               << QStringList{save, quit};
    QTest::newRow("yes, save fails") << QList<PromptAnswer>{PromptAnswer::Yes, PromptAnswer::Yes} << false
                                     << false << QStringList{save};
  }
  // Only one of the two windows has unsaved rows, so exactly one save question can appear. The
  // form deletes itself on close, and QPointers track whether it and the unsaved window are gone.
  // When the close is refused, both windows remain, and the window stays unsaved unless Yes saved
  // it. A second close answered No then Yes must succeed so that the form is torn down.
  void closingAsksEachChildThenWhetherToQuit() {
    QFETCH(QList<PromptAnswer>, answers);
    QFETCH(bool, saveSucceeds);
    QFETCH(bool, closed);
    QFETCH(QStringList, questions);
    auto* form =
        new TBookMainForm(ProgramValues::current(), db::Database(), shell::Edition::Standalone, QString());
    // Becomes null once WA_DeleteOnClose deletes the form.
    QPointer<TBookMainForm> alive(form);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->windows().registerChild(QStringLiteral("M_TSJYGL"),
                                  [](const ProgramValues&) { return new StandInWindow; });
    form->windows().registerChild(QStringLiteral("M_DZDAGL"),
                                  [](const ProgramValues&) { return new StandInWindow; });
    form->show();
    auto* clean = static_cast<StandInWindow*>(form->windows().open(QStringLiteral("M_DZDAGL")));
    QPointer<StandInWindow> register_(
        static_cast<StandInWindow*>(form->windows().open(QStringLiteral("M_TSJYGL"))));
    register_->unsaved = true;
    register_->saveSucceeds = saveSucceeds;
    Q_UNUSED(clean);

    Prompt::scriptAnswers(answers);
    QCOMPARE(form->close(), closed);
    QStringList shown;
    for (const platform::ShownPrompt& prompt : Prompt::takeShown()) shown << prompt.text;
    QCOMPARE(shown, questions);
    if (closed) {
      QTRY_VERIFY(!alive);
      QVERIFY(!register_);
    } else {
      QVERIFY(form->isVisible());
      QCOMPARE(form->mdiArea()->subWindowList().size(), 2);
      // The rows stay unsaved unless the first answer was Yes and saveRows succeeded.
      QVERIFY(register_ && register_->unsaved == !(saveSucceeds && answers.first() == PromptAnswer::Yes));
      Prompt::scriptAnswers({PromptAnswer::No, PromptAnswer::Yes});
      QVERIFY(form->close());
    }
  }

  void aboutShowsEditionAndSupplier_data() { testsupport::addEngineRows(); }
  // The Postgres fixture runs as the network edition and SQLite as standalone. After
  // loadStartValues, an About form built on the same values must show the matching edition label
  // and the supplier's details.
  void aboutShowsEditionAndSupplier() {
    LIBRARY_TEST_DATABASE(fixture);
    const shell::Edition edition =
        fixture.dialect() == db::Dialect::Postgres ? shell::Edition::Network : shell::Edition::Standalone;
    TBookMainForm form(ProgramValues::current(), fixture.database(), edition, QString());
    form.loadStartValues();
    shell::TAboutForm about(ProgramValues::current());
    QCOMPARE(about.windowTitle(), QStringLiteral("关于"));
    QCOMPARE(about.VerLabel->text(),
             edition == shell::Edition::Network ? QStringLiteral("(网络版)") : QStringLiteral("(单机版)"));
    QCOMPARE(about.Labelgsmc->text(), QStringLiteral("图书管理系统开发组"));
    QCOMPARE(about.Labelwz->text(), QStringLiteral("www.example.com"));
    QCOMPARE(about.Labellxdh->text(), QStringLiteral("Tel  : 010-00000000"));
    QCOMPARE(about.Labelenail->text(), QStringLiteral("EMail: support@example.com"));
  }

  // With no help file in the program folder, M_HELP shows a notice and opens nothing. Once an
  // empty file exists there, its file URL goes to the desktop services, where openUrl records it,
  // and no prompt is shown.
  void helpOpensTheFileBesideTheProgram() {
    TBookMainForm form(ProgramValues::current(), db::Database(), shell::Edition::Standalone, QString());
    const QString help = folder_.filePath(QString::fromLatin1(TBookMainForm::kHelpFile));
    // Removes any file left by an earlier run so that the first M_HELP finds none.
    QFile::remove(help);
    form.runEntry(QStringLiteral("M_HELP"));
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("帮助正在建设中"));
    QCOMPARE(shown.first().title, QStringLiteral("注意"));
    QVERIFY(openedUrls_.isEmpty());

    QFile file(help);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    form.runEntry(QStringLiteral("M_HELP"));
    QCOMPARE(openedUrls_, QList<QUrl>{QUrl::fromLocalFile(help)});
    QVERIFY(Prompt::takeShown().isEmpty());
  }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
