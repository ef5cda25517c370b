#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "platform/db/Query.h"
#include "platform/prompt/Prompt.h"
#include "shell/BackgroundMdiArea.h"
#include "shell/ChildWindow.h"
#include "shell/MainMenuLayout.h"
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
  bool unsaved = false;
  bool saveSucceeds = true;
  int saves = 0;
  bool hasUnsavedRows() const override { return unsaved; }
  bool saveRows() override {
    ++saves;
    if (saveSucceeds) unsaved = false;
    return saveSucceeds;
  }
};

const QStringList kAlwaysUsable = {QStringLiteral("m_XTDL"), QStringLiteral("M_EXIT"),
                                   QStringLiteral("M_HELP"), QStringLiteral("M_About")};

// Runs `fill` on the modal dialog the next entry opens.
template <typename Dialog>
void whenDialogOpens(std::function<void(Dialog*)> fill) {
  QTimer::singleShot(0, [fill] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    fill(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

void logInThroughDialog(TBookMainForm& form, const QString& code, const QString& password) {
  whenDialogOpens<shell::TLoginForm>([code, password](shell::TLoginForm* dialog) {
    dialog->CodeTextEdit->setText(code);
    dialog->PassTextEdit->setText(password);
    dialog->Okbtn->click();
  });
  form.runEntry(QStringLiteral("m_XTDL"));
}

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
  QList<QUrl> openedUrls_;

  static bool usable(TBookMainForm& form, const QString& name) {
    QAction* action = form.component(name);
    return action->isVisible() && action->isEnabled();
  }

 public slots:
  void openUrl(const QUrl& url) { openedUrls_ << url; }

 private slots:
  void initTestCase() {
    qputenv("LIBRARY_PROGRAM_DIR", folder_.path().toLocal8Bit());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
  }
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { ProgramValues::current().reset(); }

  void menuHoldsEveryEntryByName() {
    TBookMainForm form(ProgramValues::current(), db::Database(), shell::Edition::Standalone, QString());
    QCOMPARE(shell::mainMenuEntries().size(), 55);
    for (const shell::MenuEntry& entry : shell::mainMenuEntries()) {
      QAction* action = form.component(entry.name);
      QVERIFY2(action, qPrintable(entry.name));
      QCOMPARE(action->objectName(), entry.name);
      QCOMPARE(action->text(), entry.caption);
      QCOMPARE(action->isEnabled(), kAlwaysUsable.contains(entry.name));
    }
    QCOMPARE(form.component(QStringLiteral("m_xtdl")), form.component(QStringLiteral("M_XTDL")));
    QVERIFY(form.largeButtonBar()->isHidden());
    QCOMPARE(form.largeButtonBar()->actions().count(), 9 + 4);  // buttons and group separators
    QVERIFY(form.component(QStringLiteral("B_XTDL"))->isEnabled());
    QVERIFY(form.component(QStringLiteral("B_EXIT"))->isEnabled());
  }

  void adminLoginEnablesEverything_data() { testsupport::addEngineRows(); }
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
    for (const shell::MenuEntry& entry : shell::mainMenuEntries())
      QVERIFY2(usable(form, entry.name), qPrintable(entry.name));
    for (const shell::LargeButton& button : shell::largeButtons())
      QVERIFY2(form.component(button.name)->isVisible(), qPrintable(button.name));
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
    const auto check = [&form](bool lendingShown, bool ordersShown) {
      QCOMPARE(form.component(QStringLiteral("M_TSJYGL"))->isVisible(), lendingShown);
      QCOMPARE(form.component(QStringLiteral("B_TSJY"))->isVisible(), lendingShown);
      QCOMPARE(form.component(QStringLiteral("M_TSDGGL"))->isVisible(), ordersShown);
      QCOMPARE(usable(form, QStringLiteral("M_TSJYGL")), lendingShown);
      QVERIFY(usable(form, QStringLiteral("M_XGMIMA")));
      QVERIFY(usable(form, QStringLiteral("M_YQTSCX")) &&
              form.component(QStringLiteral("B_YQTS"))->isVisible());
    };

    logInThroughDialog(form, QStringLiteral("zhang"), QString());
    check(false, false);
    logInThroughDialog(form, QStringLiteral("Admin"), QString());
    check(true, true);
    logInThroughDialog(form, QStringLiteral("zhang"), QString());
    check(false, false);

    // After Admin, an operator without a row for a function does not inherit it.
    logInThroughDialog(form, QStringLiteral("Admin"), QString());
    logInThroughDialog(form, QStringLiteral("li"), QString());
    QVERIFY(!form.component(QStringLiteral("M_TSDACX"))->isEnabled());
    QVERIFY(!form.component(QStringLiteral("B_TSJS"))->isVisible());
    QVERIFY(usable(form, QStringLiteral("M_TSJYGL")));
  }

  void passwordChangeTakesEffectAtNextLogin_data() { testsupport::addEngineRows(); }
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

  // Typed passwords show as one "*" a character, whatever the style would draw.
  void passwordFieldsShowStars() {
    shell::TLoginForm login(ProgramValues::current());
    shell::TChangePassForm change(ProgramValues::current());
    for (QLineEdit* field :
         {login.PassTextEdit, change.OldPassTextEdit, change.NewPass1TextEdit, change.NewPass2TextEdit}) {
      field->setText(QStringLiteral("密码1"));
      QCOMPARE(field->displayText(), QStringLiteral("***"));
    }
  }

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
                                    QTimer::singleShot(0, dialog, &QDialog::accept);
                                    return dialog;
                                  });
    form.show();
    form.runEntry(QStringLiteral("M_TSJYGL"));
    form.runEntry(QStringLiteral("m_tsjygl"));
    form.component(QStringLiteral("B_TSJY"))->trigger();
    QCOMPARE(created, 1);
    QCOMPARE(form.mdiArea()->subWindowList().size(), 1);
    QVERIFY(form.mdiArea()->subWindowList().first()->isMaximized());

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
  void closingAsksEachChildThenWhetherToQuit() {
    QFETCH(QList<PromptAnswer>, answers);
    QFETCH(bool, saveSucceeds);
    QFETCH(bool, closed);
    QFETCH(QStringList, questions);
    auto* form =
        new TBookMainForm(ProgramValues::current(), db::Database(), shell::Edition::Standalone, QString());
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
      QVERIFY(register_ && register_->unsaved == !(saveSucceeds && answers.first() == PromptAnswer::Yes));
      Prompt::scriptAnswers({PromptAnswer::No, PromptAnswer::Yes});
      QVERIFY(form->close());
    }
  }

  void aboutShowsEditionAndSupplier_data() { testsupport::addEngineRows(); }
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

  void helpOpensTheFileBesideTheProgram() {
    TBookMainForm form(ProgramValues::current(), db::Database(), shell::Edition::Standalone, QString());
    const QString help = folder_.filePath(QString::fromLatin1(TBookMainForm::kHelpFile));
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
