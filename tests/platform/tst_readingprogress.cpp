#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "platform/db/BackgroundWork.h"
#include "platform/db/Query.h"
#include "platform/widgets/ReadingProgress.h"
#include "support/StopClicker.h"
#include "support/TestDatabase.h"

using db::BackgroundWork;

namespace {

// A statement that only ends when the engine gives it up.
QString endlessStatement(const db::Database& database) {
  if (database.isPostgres()) return QStringLiteral("SELECT pg_sleep(600)");
  return QStringLiteral(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000000000) "
      "SELECT COUNT(*) FROM n");
}

}  // namespace

class TestReadingProgress : public QObject {
  Q_OBJECT

 private slots:
  // A short read ends without the dialog ever showing.
  void shortReadShowsNoDialog_data() { testsupport::addEngineRows(); }
  void shortReadShowsNoDialog() {
    LIBRARY_TEST_DATABASE(fixture);
    QWidget window;
    window.show();
    BackgroundWork read(fixture.database(),
                        [](const db::Database& connection, const BackgroundWork::Progress&) {
                          db::Query(connection, QStringLiteral("SELECT COUNT(*) FROM BookCase")).exec();
                          return true;
                        });
    bool dialogShown = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, &window, [&] {
      auto* dialog = window.findChild<QProgressDialog*>(QStringLiteral("ReadingProgress"));
      dialogShown = dialogShown || (dialog && dialog->isVisible());
    });
    watcher.start(10);
    platform::ReadingProgress(&window).waitFor(read);
    QVERIFY(read.isFinished());
    QCOMPARE(int(read.outcome()), int(BackgroundWork::Outcome::Complete));
    QVERIFY(!dialogShown);
  }

  // A long read shows the dialog with the work it names; 停止 clicked makes the engine give the
  // statement up, and the wait ends with the read stopped.
  void stopClickedEndsTheStatement_data() { testsupport::addEngineRows(); }
  void stopClickedEndsTheStatement() {
    LIBRARY_TEST_DATABASE(fixture);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString statement = endlessStatement(fixture.database());
    BackgroundWork read(fixture.database(), [&statement](const db::Database& connection,
                                                         const BackgroundWork::Progress& progress) {
      if (!progress(0)) return false;
      db::Query(connection, statement).exec();
      return true;
    });
    const StopClicker stop(&window);
    platform::ReadingProgress(&window, QStringLiteral("正在查询")).waitFor(read);
    QVERIFY(stop.clicked());
    QCOMPARE(stop.shownText(), QStringLiteral("正在查询……"));
    QCOMPARE(stop.buttonText(), QStringLiteral("停止"));
    QVERIFY(read.isFinished());
    QCOMPARE(int(read.outcome()), int(BackgroundWork::Outcome::Stopped));
  }

  // After 停止 the dialog stays, its 停止 done, until the read has really ended.
  void dialogStaysUntilTheReadHasEnded_data() { testsupport::addEngineRows(); }
  void dialogStaysUntilTheReadHasEnded() {
    LIBRARY_TEST_DATABASE(fixture);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A read that takes its time to end once stopped, as an engine in the middle of a row.
    BackgroundWork read(fixture.database(),
                        [](const db::Database&, const BackgroundWork::Progress& progress) {
                          while (progress(0)) QThread::msleep(10);
                          QThread::msleep(800);
                          return false;
                        });
    const StopClicker stop(&window);
    int looks = 0;
    bool goneEarly = false;
    bool stopStillOffered = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, &window, [&] {
      if (!stop.clicked() || read.isFinished()) return;
      ++looks;
      auto* dialog = window.findChild<QProgressDialog*>(QStringLiteral("ReadingProgress"));
      goneEarly = goneEarly || !dialog || !dialog->isVisible();
      if (dialog && dialog->findChild<QPushButton*>()->isEnabled()) stopStillOffered = true;
    });
    watcher.start(20);
    platform::ReadingProgress(&window, QStringLiteral("正在查询")).waitFor(read);
    QVERIFY(stop.clicked());
    QCOMPARE(int(read.outcome()), int(BackgroundWork::Outcome::Stopped));
    QVERIFY2(looks >= 5, qPrintable(QString::number(looks)));
    QVERIFY(!goneEarly);
    QVERIFY(!stopStillOffered);
  }
};

QTEST_MAIN(TestReadingProgress)
#include "tst_readingprogress.moc"
