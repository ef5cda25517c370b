/*
 * Drives the reader register window through a server outage. It appends a reader with code R1,
 * stops the test PostgreSQL server, presses save, restarts the server and presses save again.
 * Prompt scripting, started in init and stopped in cleanup, records each message the window shows,
 * and shownTexts collects those messages for comparison.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "archivetools/register/ArchiveToolBar.h"
#include "circulation/readers/TDZDAGLForm.h"
#include "platform/Clock.h"
#include "platform/db/Query.h"
#include "platform/prompt/Prompt.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"

using platform::Prompt;

namespace {

const QString kServerUnreachable = QStringLiteral("无法连接数据库服务器，请稍后再试！");

// The test relies on takeShown emptying the record: the second call must see only the prompts of
// the second save, and it expects none.
QStringList shownTexts() {
  QStringList texts;
  for (const platform::ShownPrompt& shown : Prompt::takeShown()) texts.append(shown.text);
  return texts;
}

}  // namespace

// Stops and starts the PostgreSQL test server: runs alone.
class ReaderWindowLostServerTest : public QObject {
  Q_OBJECT

 private slots:
  // Scripting starts before each test so that prompts the window raises are recorded for
  // shownTexts, and cleanup ends it after each test.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  // The server stops under the open register: 保存 says so on the first try, never
  // "保存失败！", and keeps the typed reader pending; once the server is back, 保存 stores it.
  void saveWhileTheServerIsAway_data() {
    // The single dummy row only gives the test a data tag naming the engine it needs.
    QTest::addColumn<int>("unused");
    QTest::newRow("postgres") << 0;
  }
  void saveWhileTheServerIsAway() {
    LIBRARY_REQUIRE_SERVER_CONTROL();
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    platform::setWorkstationTodayForTesting(QDate(2026, 3, 15));
    shell::ProgramValues values;
    values.database = database;
    values.OperatorName = QStringLiteral("张三");
    values.parameters.CardValidityYears = 3;
    circulation::TDZDAGLForm window(values);
    window.resize(1400, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.toolBar->AppendBtn, Qt::LeftButton);
    window.CodeDBTextEdit->setFocus();
    testsupport::typeText(window.CodeDBTextEdit, QStringLiteral("R1"));
    QTest::keyClick(window.CodeDBTextEdit, Qt::Key_Tab);

    // stop and start return an empty string on success and an error text otherwise, which QVERIFY2
    // prints.
    QString stopped = testsupport::TestServer::stop();
    QVERIFY2(stopped.isEmpty(), qPrintable(stopped));
    QTest::mouseClick(window.toolBar->SaveBtn, Qt::LeftButton);
    const QStringList away = shownTexts();
    // The server is restarted before any check, so a failing QCOMPARE, which returns from the
    // test, cannot leave it stopped for later tests.
    const QString started = testsupport::TestServer::start();
    QVERIFY2(started.isEmpty(), qPrintable(started));

    QCOMPARE(away, QStringList{kServerUnreachable});
    // The failed save must keep the typed row pending so that the retry below has something to
    // store.
    QVERIFY(window.hasUnsavedRows());
    QTest::mouseClick(window.toolBar->SaveBtn, Qt::LeftButton);
    QCOMPARE(shownTexts(), QStringList());
    QVERIFY(!window.hasUnsavedRows());
    // Exactly one Readers row with code R1 shows that the retry stored the pending reader once and
    // did not store it twice.
    QCOMPARE(db::Query(database, QStringLiteral("SELECT count(*) FROM Readers WHERE Code = 'R1'"))
                 .scalar()
                 .toInt(),
             1);
  }
};

QTEST_MAIN(ReaderWindowLostServerTest)
#include "tst_readerwindowlostserver.moc"
