/*
 * Checks the periodical subscription list and picker against a test database for each engine row:
 * which subscriptions each one shows by state and date, and how adding and terminating a
 * subscription write through the document list. Both tests build their data through fixture
 * helpers and open the list over the same window. They then read results either from the list's
 * rows or straight from the database.
 */
#include <QTest>

#include "CheckinFixture.h"
#include "documents/DocumentList.h"
#include "periodicals/subscriptions/PeriodicalSubscriptions.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using documents::DocumentList;
using periodicals::PeriodicalSubscriptions;
using periodicalstest::addSubscription;

namespace {

// The list window runs from monthAgo to today. longAgo lies before it, so records dated then show
// only when their state is listed whatever the date.
const QDate today(2026, 3, 15);
const QDate monthAgo(2026, 2, 15);
const QDate longAgo(2025, 1, 10);

// Collects the DGBH value of each row in row order, so a comparison checks order as well as
// membership.
QStringList numbersOf(const platform::BatchTable& rows) {
  QStringList numbers;
  for (int row = 0; row < rows.rowCount(); ++row)
    numbers.append(rows.value(row, QStringLiteral("DGBH")).toString());
  return numbers;
}

}  // namespace

class SubscriptionsTest : public QObject {
  Q_OBJECT

 private slots:
  // Open and partly executed subscriptions are listed whatever their date; complete and
  // terminated ones only within the date window. The picker offers the first two alone.
  void listAndPickerByState_data() { testsupport::addEngineRows(); }
  void listAndPickerByState() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // States 0 to 3, each added once inside the window and once before it, giving eight records
    // whose numbers name their state and side.
    for (int state = 0; state <= 3; ++state) {
      addSubscription(database, QStringLiteral("old%1").arg(state), 12, state, longAgo);
      addSubscription(database, QStringLiteral("new%1").arg(state), 12, state, today);
    }
    DocumentList list(database, PeriodicalSubscriptions::subscriptionWindow());
    list.open(monthAgo, today);
    // old2 and old3 are dropped because they are complete or terminated and fall outside the
    // window. The listed order, new rows then old, is part of the check.
    QCOMPARE(numbersOf(list.rows()), (QStringList{"new0", "new1", "new2", "new3", "old0", "old1"}));

    db::Query picker(database, PeriodicalSubscriptions::pickerStatement());
    picker.exec();
    QStringList offered;
    while (picker.next()) offered.append(picker.value(QStringLiteral("DGBH")).toString());
    // The picker has no date window, so it offers states 0 and 1 from both sides and nothing else.
    QCOMPARE(offered, (QStringList{"new0", "new1", "old0", "old1"}));
  }

  // 添加 draws from "QKDG" and fills the description's usual values; 终止 and 保存 write 3
  // from whatever state the list read.
  void appendAndTerminate_data() { testsupport::addEngineRows(); }
  void appendAndTerminate() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    DocumentList list(database, PeriodicalSubscriptions::subscriptionWindow());
    list.open(monthAgo, today);
    const int row = list.append(today, QStringLiteral("张三"));
    QVERIFY(row >= 0);
    // These expected values assume a fresh database in which this is the first subscription added.
    QCOMPARE(list.value(row, QStringLiteral("DGBH")).toString(), QStringLiteral("202603150001"));
    QCOMPARE(list.value(row, QStringLiteral("QKKB")).toString(), QStringLiteral("16开"));
    QCOMPARE(list.value(row, QStringLiteral("QKYZ")).toString(), QStringLiteral("中文"));
    QCOMPARE(list.value(row, QStringLiteral("QKZD")).toString(), QStringLiteral("平装"));
    QCOMPARE(list.value(row, QStringLiteral("QKDJ")).toString(), QStringLiteral("黑白"));
    // Saved once before terminating and once after, so the terminated state reaches the database
    // that subscriptionState reads.
    QVERIFY(list.save());
    QVERIFY(list.terminateCurrent());
    QVERIFY(list.save());
    QCOMPARE(periodicalstest::subscriptionState(database, QStringLiteral("202603150001")), 3);
    // Once a subscription is terminated, the list's editor state turns editing off and shows the
    // stop indicator.
    QVERIFY(!list.editorState().editorsEnabled);
    QVERIFY(list.editorState().stopVisible);
  }
};

QTEST_GUILESS_MAIN(SubscriptionsTest)
#include "tst_subscriptions.moc"
