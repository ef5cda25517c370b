#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <atomic>
#include <optional>

#include "platform/Clock.h"
#include "platform/db/BackgroundWork.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridPresentationModel.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/ReportWindows.h"
#include "shell/BackgroundMdiArea.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "statistics/windows/CompositeForm.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using platform::Prompt;
using statistics::CompositeForm;
using statistics::CompositeTable;

namespace {

// The window opens on the previous month: May 2024.
const QDate kToday(2024, 6, 5);

QDate may(int day) {
  return QDate(2024, 5, day);
}

void execute(const db::Database& database, const QString& statement, const QVariantList& values) {
  db::Query query(database, statement);
  for (const QVariant& value : values) query.add(value);
  query.exec();
}

QVariant day(const db::Database& database, const QDate& date) {
  return db::dateParameter(database.dialect(), date);
}

// The tables a kind of item lives in and the window that shows it.
struct Kind {
  const statistics::CompositeFormKind& form;
  QString archive;
  QString classColumn;
  QString classText;
  QString accessions;
  QString loans;
  QString loanedItem;
};

const Kind& kindOf(bool periodical) {
  static const Kind books{statistics::bookCompositeForm(), QStringLiteral("TSDA"), QStringLiteral("TypeCode"),
                          QStringLiteral("0001"),          QStringLiteral("TSRK"), QStringLiteral("TSJYJL"),
                          QStringLiteral("TSID")};
  static const Kind periodicals{statistics::periodicalCompositeForm(),
                                QStringLiteral("QKDA"),
                                QStringLiteral("TypeName"),
                                QStringLiteral("[01]文学"),
                                QStringLiteral("QKRK"),
                                QStringLiteral("QKJYJL"),
                                QStringLiteral("QKID")};
  return periodical ? periodicals : books;
}

void addClasses(const db::Database& database) {
  const QString detail =
      QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES (?, ?, ?, ?)");
  execute(database, detail,
          {QStringLiteral("0001"), QString(), QStringLiteral("01"), QStringLiteral("文学")});
  execute(database, detail,
          {QStringLiteral("000101"), QStringLiteral("0001"), QStringLiteral("0101"), QStringLiteral("诗歌")});
  execute(database, QStringLiteral("INSERT INTO BookType (Code, Name) VALUES (?, ?)"),
          {QStringLiteral("01"), QStringLiteral("文学")});
}

int addItem(const db::Database& database, const Kind& kind, const QString& barCode, const QString& classText,
            int held) {
  db::Query item(database, QStringLiteral("INSERT INTO %1 (Code, BarCode, Name, %2, CFWZ, KCZL, JYSL) "
                                          "VALUES (?, ?, '名', ?, '一楼', ?, 0) RETURNING ID")
                               .arg(kind.archive, kind.classColumn));
  item.add(barCode).add(barCode).add(classText).add(held);
  return item.scalar().toInt();
}

// An item with 5 copies, none on loan now: 2 accessioned on the 10th, a loan on the 12th lost
// on the 25th, a loan on the 15th returned on the 20th.
void addAcceptanceItem(const db::Database& database, const Kind& kind) {
  addClasses(database);
  const int id = addItem(database, kind, QStringLiteral("B1"), kind.classText, 5);
  execute(database,
          QStringLiteral("INSERT INTO %1 (BarCode, RKSL, RKRQ, STATE) VALUES ('B1', 2, ?, 1)")
              .arg(kind.accessions),
          {day(database, may(10))});
  const QString loan =
      QStringLiteral("INSERT INTO %1 (Code, %2, ReaderId, JYRQ, GHRQ, STATE) VALUES ('L', ?, 1, ?, ?, ?)")
          .arg(kind.loans, kind.loanedItem);
  execute(database, loan, {id, day(database, may(12)), day(database, may(25)), 3});
  execute(database, loan, {id, day(database, may(15)), day(database, may(20)), 2});
}

void addKindRows() {
  QTest::addColumn<bool>("periodical");
  for (const char* engine : {"sqlite", "postgres"}) {
    QTest::addRow("%s:book", engine) << false;
    QTest::addRow("%s:periodical", engine) << true;
  }
}

// Many books of the class "0001", enough for SQLite to count for a good while.
void addManyBooks(const db::Database& database, int count) {
  db::Query books(
      database, QStringLiteral("INSERT INTO TSDA (Code, BarCode, Name, TypeCode, CFWZ, KCZL, JYSL) "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < ?) SELECT 'M' || i, 'M' || i, '名', '0001', '一楼', 1, 0 FROM n"));
  books.add(count).exec();
}

// The window has counted what it set out to count.
void waitForCount(const CompositeForm& window) {
  QTRY_VERIFY_WITH_TIMEOUT(!window.isReading(), 30000);
}

QPushButton* stopButton(const QWidget* window) {
  return window->findChild<QPushButton*>(QStringLiteral("StopBtn"));
}

// Holds the first background read that has rows to show right after it handed them over, until
// released: a read as long as a test needs, whatever the machine.
class HeldRead {
 public:
  HeldRead() {
    db::BackgroundWork::setProgressHookForTesting([this](int rowsRead) {
      if (rowsRead > 0 && !held_.exchange(true)) release_.tryAcquire(1, 60000);
    });
  }
  ~HeldRead() {
    release();
    db::BackgroundWork::setProgressHookForTesting({});
  }
  HeldRead(const HeldRead&) = delete;
  HeldRead& operator=(const HeldRead&) = delete;

  void release() { release_.release(); }

 private:
  std::atomic<bool> held_{false};
  QSemaphore release_;
};

void clickCommand(QWidget* window, QAction* command) {
  for (auto* button : window->findChildren<QToolButton*>())
    if (button->defaultAction() == command) return QTest::mouseClick(button, Qt::LeftButton);
  QFAIL("the command has no button");
}

void retype(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

}  // namespace

class TestCompositeWindows : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { programFolder_ = qgetenv("LIBRARY_PROGRAM_DIR"); }
  void init() {
    Prompt::scriptAnswers({});
    platform::setWorkstationTodayForTesting(kToday);
  }
  void cleanup() {
    Prompt::stopScripting();
    platform::setWorkstationTodayForTesting(QDate());
    qputenv("LIBRARY_PROGRAM_DIR", programFolder_);
    report::setReportWindowHandlerForTesting({});
  }

  // 查询 on the window's own period shows the month's row and footers equal to it; 打印 after
  // the end box changed prints under the period the figures are of.
  void figuresOfTheMonth_data() { addKindRows(); }
  void figuresOfTheMonth() {
    QFETCH(bool, periodical);
    LIBRARY_TEST_DATABASE(fixture);
    const Kind& kind = kindOf(periodical);
    addAcceptanceItem(fixture.database(), kind);
    shell::ProgramValues values;
    values.database = fixture.database();
    CompositeForm window(values, kind.form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    clickCommand(&window, window.refreshCommand());
    waitForCount(window);
    QCOMPARE(Prompt::takeShown().size(), 0);

    const statistics::StatisticsRows& detail = window.detail();
    QCOMPARE(detail.rowCount(), 1);
    const QList<std::pair<QString, int>> expected{{"qckcsl", 4}, {"qcjysl", 0}, {"rksl", 2},
                                                  {"dssl", 1},   {"zxsl", 0},   {"jcsl", 2},
                                                  {"ghsl", 1},   {"qmkcsl", 5}, {"qmjysl", 0}};
    platform::DataGrid* grid = window.detailGrid();
    for (const auto& [field, value] : expected) {
      QCOMPARE(detail.value(0, field).toLongLong(), value);
      QCOMPARE(grid->footerValue(grid->positionOf(field)).toLongLong(), value);
    }
    QCOMPARE(grid->footerText(grid->positionOf(QStringLiteral("Name"))), QStringLiteral("合        计"));

    // The program folder holds the shipped template.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Reports")));
    const QString file = kind.form.look.templateFile;
    QVERIFY(QFile::copy(QFINDTESTDATA("../../Reports/" + file), folder.filePath("Reports/" + file)));
    qputenv("LIBRARY_PROGRAM_DIR", folder.path().toLocal8Bit());
    auto* end = window.findChild<QLineEdit*>(QStringLiteral("MaxDateEdit"));
    retype(end, QStringLiteral("2024-05-20"));
    int previews = 0;
    report::setReportWindowHandlerForTesting([&previews](QDialog&) { ++previews; });
    QTest::keyClick(end, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(window.printedPeriodText(), QStringLiteral("所有馆藏地2024年05月01日 至 2024年05月31日"));
    QCOMPARE(Prompt::lastText(), QString());
    QCOMPARE(previews, 1);
  }

  // A click on a class in the tree lists the books of that class and its subclasses only.
  void treeChoosesTheClass_data() { testsupport::addEngineRows(); }
  void treeChoosesTheClass() {
    LIBRARY_TEST_DATABASE(fixture);
    const Kind& kind = kindOf(false);
    addClasses(fixture.database());
    addItem(fixture.database(), kind, QStringLiteral("A1"), QStringLiteral("0001"), 1);
    addItem(fixture.database(), kind, QStringLiteral("P1"), QStringLiteral("000101"), 3);
    shell::ProgramValues values;
    values.database = fixture.database();
    CompositeForm window(values, kind.form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitForCount(window);
    QCOMPARE(window.detail().rowCount(), 2);

    QTreeWidget* tree = window.classTree();
    QTreeWidgetItem* poetry = tree->topLevelItem(0)->child(0);
    QCOMPARE(poetry->text(0), QStringLiteral("[0101]诗歌 [种类:1] [数量:3]"));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(poetry).center());
    waitForCount(window);
    QCOMPARE(window.detail().rowCount(), 1);
    QCOMPARE(window.detail().value(0, QStringLiteral("BarCode")).toString(), QStringLiteral("P1"));
    platform::DataGrid* classes = window.classList();
    QCOMPARE(classes->model()->value(classes->currentRow(), QStringLiteral("Name")).toString(),
             QStringLiteral("诗歌"));
    QCOMPARE(Prompt::takeShown().size(), 0);

    // The chosen node shows the picture of the chosen class, an open node the open folder.
    QTreeWidgetItem* literature = tree->topLevelItem(0);
    using Picture = CompositeForm::NodePicture;
    const auto picture = [](const QTreeWidgetItem* item) {
      return Picture(item->data(0, CompositeForm::NodePictureRole).toInt());
    };
    QCOMPARE(picture(poetry), Picture::Selected);
    QCOMPARE(picture(literature), Picture::Expanded);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(literature).center());
    QCOMPARE(picture(poetry), Picture::Collapsed);
    QCOMPARE(picture(literature), Picture::Selected);
    waitForCount(window);
    QCOMPARE(window.detail().rowCount(), 2);

    // The class list sorts by a title click (first click: descending) and stays on its class;
    // its rows and the detail's are cream and white in turn.
    testsupport::GridUser(classes).clickTitle(QStringLiteral("Code"));
    QCOMPARE(classes->cellText(0, 0), QStringLiteral("0101"));
    QCOMPARE(classes->model()->value(classes->currentRow(), QStringLiteral("Name")).toString(),
             QStringLiteral("文学"));
    QCOMPARE(window.detail().rowCount(), 2);
    const QColor cream(255, 251, 240);
    for (platform::DataGrid* grid : {classes, window.detailGrid()}) {
      QCOMPARE(grid->presentation()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
      QCOMPARE(grid->presentation()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), cream);
    }
  }

  // A click on a periodical class lists that class's periodicals; "所有期刊" lists them all.
  void classListChoosesTheClass_data() { testsupport::addEngineRows(); }
  void classListChoosesTheClass() {
    LIBRARY_TEST_DATABASE(fixture);
    const Kind& kind = kindOf(true);
    addClasses(fixture.database());
    addItem(fixture.database(), kind, QStringLiteral("W1"), QStringLiteral("[01]文学"), 1);
    addItem(fixture.database(), kind, QStringLiteral("H1"), QStringLiteral("[02]历史"), 1);
    shell::ProgramValues values;
    values.database = fixture.database();
    CompositeForm window(values, kind.form);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitForCount(window);
    QCOMPARE(window.detail().rowCount(), 2);

    testsupport::GridUser list(window.classList());
    QCOMPARE(window.classList()->cellText(1, 1), QStringLiteral("文学"));
    list.clickCell(1, QStringLiteral("Name"));
    waitForCount(window);
    QCOMPARE(window.detail().rowCount(), 1);
    QCOMPARE(window.detail().value(0, QStringLiteral("BarCode")).toString(), QStringLiteral("W1"));
    QCOMPARE(Prompt::takeShown().size(), 0);
    // The periodical class list does not sort by title.
    list.clickTitle(QStringLiteral("Name"));
    QCOMPARE(window.classList()->cellText(1, 1), QStringLiteral("文学"));
  }

  // The menu entries open their windows; Ctrl+Q closes one.
  void menuEntries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:book", engine) << QStringLiteral("M_TSZHQKTJ") << QStringLiteral("图书综合统计表");
      QTest::addRow("%s:periodical", engine)
          << QStringLiteral("M_QKZHTJ") << QStringLiteral("期刊综合统计表");
    }
  }
  void menuEntries() {
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    LIBRARY_TEST_DATABASE(fixture);
    shell::ProgramValues values;
    shell::TBookMainForm main(values, fixture.database(), shell::Edition::Standalone, QString());
    CompositeForm::registerWith(main);
    main.loadStartValues();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.runEntry(entry);
    QPointer<shell::ChildWindow> window = main.windows().openChild(entry);
    QVERIFY(qobject_cast<CompositeForm*>(window.data()));
    QCOMPARE(window->windowTitle(), caption);
    QTest::keyClick(window->findChild<QLineEdit*>(QStringLiteral("minDateEdit")), Qt::Key_Q,
                    Qt::ControlModifier);
    QTRY_VERIFY(!window || !main.windows().openChild(entry));
  }

  // On a screen of 1024 x 768 the window opens in the main window with every button of its
  // toolbar, its dates and its chooser in sight, and nothing squeezed below its least size.
  void fitsASmallScreen_data() { menuEntries_data(); }
  void fitsASmallScreen() {
    QFETCH(QString, entry);
    LIBRARY_TEST_DATABASE(fixture);
    shell::ProgramValues values;
    shell::TBookMainForm main(values, fixture.database(), shell::Edition::Standalone, QString());
    CompositeForm::registerWith(main);
    main.loadStartValues();
    main.showNormal();
    main.resize(1024, 768);
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.runEntry(entry);
    QWidget* window = main.windows().openChild(entry);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->width() >= window->minimumSizeHint().width());
    QVERIFY(window->height() >= window->minimumSizeHint().height());
    const QRect shown = window->rect();
    for (auto* button : window->findChildren<QToolButton*>())
      if (button->defaultAction())
        QVERIFY2(
            button->isVisible() && shown.contains(QRect(button->mapTo(window, QPoint()), button->size())),
            qPrintable(button->text()));
    for (const char* name : {"minDateEdit", "MaxDateEdit", "CFWZComboBox"}) {
      auto* box = window->findChild<QWidget*>(QString::fromLatin1(name));
      QVERIFY2(shown.contains(QRect(box->mapTo(window, QPoint()), box->size())), name);
    }
  }

  // A start that is no date stops 查询 and 打印, each with its own words.
  void badStartDate_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("message");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:query", engine) << int(Qt::Key_R) << QStringLiteral("起始日期格式错误");
      QTest::addRow("%s:print", engine) << int(Qt::Key_P) << QStringLiteral("开始日期格式错误");
    }
  }
  void badStartDate() {
    QFETCH(int, key);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    addAcceptanceItem(fixture.database(), kindOf(false));
    shell::ProgramValues values;
    values.database = fixture.database();
    CompositeForm window(values, statistics::bookCompositeForm());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    report::setReportWindowHandlerForTesting([](QDialog&) { QFAIL("nothing prints with a bad date"); });
    waitForCount(window);
    Prompt::takeShown();

    auto* start = window.findChild<QLineEdit*>(QStringLiteral("minDateEdit"));
    retype(start, QStringLiteral("2024/13/01"));
    QTest::keyClick(start, Qt::Key(key), Qt::ControlModifier);
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, message);
    QCOMPARE(window.detail().rowCount(), 1);  // the rows stay as they were
  }

  // 查询 on a statement that takes long shows in the window that it is counting; 停止 clicked
  // stops the statement in the engine and leaves the list empty, without a message. On
  // PostgreSQL the statement waits for a lock another workstation holds: only the engine
  // giving it up ends the wait.
  void stopWhileCounting_data() { testsupport::addEngineRows(); }
  void stopWhileCounting() {
    LIBRARY_TEST_DATABASE(fixture);
    addAcceptanceItem(fixture.database(), kindOf(false));
    shell::ProgramValues values;
    values.database = fixture.database();
    CompositeForm window(values, statistics::bookCompositeForm());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    waitForCount(window);
    QCOMPARE(window.detail().rowCount(), 1);
    QVERIFY(!stopButton(&window)->isVisible());

    const db::Database otherWorkstation = fixture.openAnother();
    std::optional<db::Transaction> lock;
    if (fixture.database().isPostgres()) {
      lock.emplace(otherWorkstation);
      otherWorkstation.execute(QStringLiteral("LOCK TABLE TSJYJL IN ACCESS EXCLUSIVE MODE"));
    } else {
      addManyBooks(fixture.database(), 300000);
    }
    retype(window.findChild<QLineEdit*>(QStringLiteral("MaxDateEdit")), QStringLiteral("2024-05-20"));
    clickCommand(&window, window.refreshCommand());
    QPushButton* stop = stopButton(&window);
    QVERIFY(stop->isVisible());
    QCOMPARE(stop->text(), QStringLiteral("停止"));
    QTest::mouseClick(stop, Qt::LeftButton);
    waitForCount(window);
    QVERIFY(!stop->isVisible());
    QCOMPARE(window.detail().rowCount(), 0);
    QCOMPARE(Prompt::takeShown().size(), 0);
    // 打印 would still name the period of the figures last counted in full.
    QCOMPARE(window.printedPeriodText(), QStringLiteral("所有馆藏地2024年05月01日 至 2024年05月31日"));

    if (!lock) return;
    lock.reset();
    clickCommand(&window, window.refreshCommand());
    waitForCount(window);
    QCOMPARE(window.detail().rowCount(), 1);
  }

  // On a library whose root class holds every book the window stands at once and fills its
  // detail while it is read, in the window: no dialog keeps the operator away, the class tree
  // and the tabs answer, another window comes forward, and the window's own 停止 ends the read,
  // leaving no part of the rows for the whole.
  void detailReadInTheWindow_data() { testsupport::addEngineRows(); }
  void detailReadInTheWindow() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const QString detail =
        QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES (?, ?, ?, ?)");
    execute(database, detail,
            {QStringLiteral("00"), QVariant(QMetaType(QMetaType::QString)), QStringLiteral("00"),
             QStringLiteral("全部")});
    execute(database, detail,
            {QStringLiteral("0001"), QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("文学")});
    // More books than the read hands over at first.
    constexpr int kBooks = 12000;
    addManyBooks(database, kBooks);
    HeldRead held;

    shell::ProgramValues values;
    shell::TBookMainForm main(values, database, shell::Edition::Standalone, QString());
    CompositeForm::registerWith(main);
    main.loadStartValues();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.runEntry(QStringLiteral("M_QKZHTJ"));
    auto* other = qobject_cast<CompositeForm*>(main.windows().openChild(QStringLiteral("M_QKZHTJ")));
    QVERIFY(other);
    waitForCount(*other);
    main.runEntry(QStringLiteral("M_TSZHQKTJ"));
    auto* window = qobject_cast<CompositeForm*>(main.windows().openChild(QStringLiteral("M_TSZHQKTJ")));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // The first rows show while the rest is still to be read.
    QTRY_VERIFY_WITH_TIMEOUT(window->detail().rowCount() > 0, 30000);
    QVERIFY(window->isReading());
    QVERIFY(window->detail().rowCount() < kBooks);
    QPushButton* stop = stopButton(window);
    QVERIFY(stop->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QTreeWidget* tree = window->classTree();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QCOMPARE(tree->currentItem(), root);
    QTest::keyClick(tree, Qt::Key_Left);
    QVERIFY(!root->isExpanded());
    QTest::keyClick(tree, Qt::Key_Right);
    QVERIFY(root->isExpanded());
    auto* tabs = window->findChild<QTabWidget*>();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    QCOMPARE(tabs->currentWidget(), window->classList());
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    QCOMPARE(tabs->currentWidget(), window->detailGrid());
    main.runEntry(QStringLiteral("M_QKZHTJ"));
    QCOMPARE(main.mdiArea()->activeSubWindow()->widget(), other);
    QVERIFY(window->isReading());

    main.runEntry(QStringLiteral("M_TSZHQKTJ"));
    QTest::mouseClick(stop, Qt::LeftButton);
    held.release();
    waitForCount(*window);
    QVERIFY(!stop->isVisible());
    QCOMPARE(window->detail().rowCount(), 0);
    QCOMPARE(Prompt::takeShown().size(), 0);
  }

  // 设计 checks no date: the designer opens on the window's template whatever the boxes hold.
  void designChecksNoDate_data() { testsupport::addEngineRows(); }
  void designChecksNoDate() {
    LIBRARY_TEST_DATABASE(fixture);
    shell::ProgramValues values;
    values.database = fixture.database();
    CompositeForm window(values, statistics::periodicalCompositeForm());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTemporaryDir folder;
    qputenv("LIBRARY_PROGRAM_DIR", folder.path().toLocal8Bit());
    int designers = 0;
    report::setReportWindowHandlerForTesting([&designers](QDialog&) { ++designers; });

    retype(window.findChild<QLineEdit*>(QStringLiteral("minDateEdit")), QStringLiteral("2024/13/01"));
    clickCommand(&window, window.designCommand());
    QCOMPARE(designers, 1);
    QCOMPARE(Prompt::takeShown().size(), 0);
  }

 private:
  QByteArray programFolder_;
};

QTEST_MAIN(TestCompositeWindows)
#include "tst_compositewindows.moc"
