#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "platform/report/ReportWindows.h"
#include "shell/ProgramValues.h"
#include "statistics/windows/CompositeForm.h"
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

// A book with 5 copies, none on loan now: 2 accessioned on the 10th, a loan on the 12th lost on
// the 25th, a loan on the 15th returned on the 20th.
void addAcceptanceBook(const db::Database& database) {
  execute(database,
          QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES (?, ?, ?, ?)"),
          {QStringLiteral("0001"), QString(), QStringLiteral("01"), QStringLiteral("文学")});
  db::Query book(database,
                 QStringLiteral("INSERT INTO TSDA (Code, BarCode, Name, TypeCode, CFWZ, KCZL, JYSL) "
                                "VALUES ('B1', 'B1', '书', '0001', '一楼', 5, 0) RETURNING ID"));
  const int id = book.scalar().toInt();
  execute(database, QStringLiteral("INSERT INTO TSRK (BarCode, RKSL, RKRQ, STATE) VALUES ('B1', 2, ?, 1)"),
          {day(database, may(10))});
  const QString loan = QStringLiteral(
      "INSERT INTO TSJYJL (Code, TSID, ReaderId, JYRQ, GHRQ, STATE) VALUES ('L', ?, 1, ?, ?, ?)");
  execute(database, loan, {id, day(database, may(12)), day(database, may(25)), 3});
  execute(database, loan, {id, day(database, may(15)), day(database, may(20)), 2});
}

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
  void init() {
    Prompt::scriptAnswers({});
    platform::setWorkstationTodayForTesting(kToday);
  }
  void cleanup() {
    Prompt::stopScripting();
    platform::setWorkstationTodayForTesting(QDate());
    report::setReportWindowHandlerForTesting({});
  }

  // 查询 on the window's own period shows the month's row and footers equal to it; 打印 after
  // the end box changed prints under the period the figures are of.
  void bookFiguresOfTheMonth_data() { testsupport::addEngineRows(); }
  void bookFiguresOfTheMonth() {
    LIBRARY_TEST_DATABASE(fixture);
    addAcceptanceBook(fixture.database());
    shell::ProgramValues values;
    values.database = fixture.database();
    CompositeForm window(values, statistics::bookCompositeForm());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    clickCommand(&window, window.refreshCommand());
    QCOMPARE(Prompt::takeShown().size(), 0);

    const statistics::CompositeTableModel& detail = window.detail();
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

    auto* end = window.findChild<QLineEdit*>(QStringLiteral("MaxDateEdit"));
    retype(end, QStringLiteral("2024-05-20"));
    int previews = 0;
    report::setReportWindowHandlerForTesting([&previews](QDialog&) { ++previews; });
    QTest::keyClick(end, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(window.printedPeriodText(), QStringLiteral("所有馆藏地2024年05月01日 至 2024年05月31日"));
    QCOMPARE(previews + Prompt::takeShown().size(), 1);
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
    addAcceptanceBook(fixture.database());
    shell::ProgramValues values;
    values.database = fixture.database();
    CompositeForm window(values, statistics::bookCompositeForm());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    report::setReportWindowHandlerForTesting([](QDialog&) { QFAIL("nothing prints with a bad date"); });
    Prompt::takeShown();

    auto* start = window.findChild<QLineEdit*>(QStringLiteral("minDateEdit"));
    retype(start, QStringLiteral("2024/13/01"));
    QTest::keyClick(start, Qt::Key(key), Qt::ControlModifier);
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, message);
    QCOMPARE(window.detail().rowCount(), 1);  // the rows stay as they were
  }
};

QTEST_MAIN(TestCompositeWindows)
#include "tst_compositewindows.moc"
