/*
 * Checks on PostgreSQL that a drawn document number or record id stays used across immediate
 * server stops: one draw, then three rounds of a draw on a fresh connection followed by stop and
 * restart, then a last draw, and the values must come out strictly ascending with no repeat.
 */
#include <QTest>

#include "common/Counters.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"

namespace {

const QDate kToday(2026, 12, 13);

}  // namespace

class TestDrawsAfterServerCrash : public QObject {
  Q_OBJECT

 private slots:
  // A number or key drawn at 添加 waits unsaved in its window: the server crashing right after
  // the draw never hands it out again.
  void drawnNumberSurvivesACrash_data() {
    QTest::addColumn<bool>("documentNumber");
    QTest::newRow("postgres:document number") << true;
    QTest::newRow("postgres:record id") << false;
  }
  void drawnNumberSurvivesACrash() {
    QFETCH(bool, documentNumber);
    LIBRARY_REQUIRE_SERVER_CONTROL();
    LIBRARY_TEST_DATABASE(fixture);
    const auto draw = [&](const db::Database& database) {
      return documentNumber ? common::NextDocumentNumber(database, QStringLiteral("QKRK"), kToday)
                            : QString::number(common::NextRecordId(database, QStringLiteral("GKHD")));
    };
    QStringList drawn{draw(fixture.database())};
    for (int crash = 0; crash < 3; ++crash) {
      const db::Database database = fixture.openAnother();
      drawn << draw(database);
      // stopImmediately and start return error text, empty on success, which QVERIFY2 prints on
      // failure.
      const QString stopped = testsupport::TestServer::stopImmediately();
      QVERIFY2(stopped.isEmpty(), qPrintable(stopped));
      const QString started = testsupport::TestServer::start();
      QVERIFY2(started.isEmpty(), qPrintable(started));
    }
    drawn << draw(fixture.openAnother());
    // Sorting and dropping duplicates must give back the draw order unchanged, so each draw came
    // out above every earlier one.
    QStringList sorted = drawn;
    sorted.sort();
    sorted.removeDuplicates();
    QCOMPARE(sorted, drawn);
  }
};

QTEST_GUILESS_MAIN(TestDrawsAfterServerCrash)
#include "tst_drawsafterservercrash.moc"
