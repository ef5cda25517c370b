/*
 * Checks how the lending desk identifies a reader and an item: by barcode, by code and through a
 * picker. It covers which reader or item the desk keeps or clears when a lookup is refused, finds
 * nothing or finds duplicates. It also checks the rules, due date, loan lists and fine proposals
 * the desk loads for a reader. Each test builds its rows with the DeskFixture helpers, then opens
 * a Desk wrapper with recording prompts. It then compares the prompts shown with the desk's boxes
 * and lists. Rows run on both engines, and several also on both desk kinds.
 */
#include <QTest>

#include "DeskFixture.h"
#include "circulation/desk/LendingDesk.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using namespace deskfixture;
using circulation::LendingDesk;

namespace {

// Pairs a desk with recording prompts. fine sets the rate in the desk's context; normalReader
// varies it to check the proposed fine.
struct Desk {
  explicit Desk(const db::Database& database, int kind, double fine = 0.1)
      : desk(database, kindOf(kind), &prompts) {
    desk.setContext({kOperator, fine, kToday});
  }
  RecordingPrompts prompts;
  LendingDesk desk;
};

}  // namespace

class TestDeskIdentification : public QObject {
  Q_OBJECT

 private slots:
  void readerStateClears_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("byCode");
    QTest::addColumn<QString>("message");
    forEachEngine([](const char* engine) {
      // States 1 to 4 each show their own message, while state 7 is refused with none. For -1 no
      // second reader is added, so the lookup finds nothing.
      QTest::addRow("%s:lost card", engine) << 1 << false << QStringLiteral("该读者已经挂失！");
      QTest::addRow("%s:suspended", engine) << 2 << false << QStringLiteral("该读者已经暂停！");
      QTest::addRow("%s:expired", engine) << 3 << false << QStringLiteral("该读者已经过期！");
      QTest::addRow("%s:cancelled", engine) << 4 << false << QStringLiteral("该读者已经注销！");
      QTest::addRow("%s:unknown state", engine) << 7 << false << QString();
      QTest::addRow("%s:suspended by number", engine) << 2 << true << QStringLiteral("该读者已经暂停！");
      QTest::addRow("%s:no such reader", engine) << -1 << false << QString();
      QTest::addRow("%s:no such number", engine) << -1 << true << QString();
    });
  }
  // A reader who may not borrow leaves no reader behind, whatever was shown before.
  void readerStateClears() {
    QFETCH(int, state);
    QFETCH(bool, byCode);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // No category row is added in this test. A reader whose category is missing still loads, as
    // missingRules shows.
    const int earlier = addReader(database, QStringLiteral("R0"), QStringLiteral("B0"), 1);
    addLoan(database, circulation::bookLending(),
            addItem(database, circulation::bookLending(), QStringLiteral("T"), QStringLiteral("T"), 1, 1),
            earlier, kToday);
    if (state >= 0) addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), 1, state);
    Desk d(database, 0);
    // A reader with one current loan is identified first, so the test can see the later lookup
    // clear it.
    d.desk.findReaderByBarCode(QStringLiteral("B0"));
    QVERIFY(d.desk.hasReader());
    QCOMPARE(d.desk.currentLoans().size(), 1);

    // The spaces around the input must not stop the lookup: the expected state messages show that
    // R1 or B1 was reached.
    if (byCode)
      d.desk.findReaderByCode(QStringLiteral(" R1 "));
    else
      d.desk.findReaderByBarCode(QStringLiteral(" B1 "));

    QCOMPARE(d.prompts.shown, message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(!d.desk.hasReader());
    QVERIFY(d.desk.currentLoans().isEmpty());
    QVERIFY(d.desk.lostItems().isEmpty());
    QVERIFY(!d.desk.dueDateBox().isValid());
    // The box typed in keeps its text; the other one is emptied.
    QCOMPARE(byCode ? d.desk.readerCodeBox() : d.desk.readerBarCodeBox(),
             QString::fromUtf8(byCode ? " R1 " : " B1 "));
    QVERIFY(byCode ? d.desk.readerBarCodeBox().isEmpty() : d.desk.readerCodeBox().isEmpty());
    // The window's lists, opened for no reader, are empty too.
    db::Query list(database, d.desk.currentLoansQuery().statement);
    list.bind(QStringLiteral(":id"), d.desk.currentLoansQuery().parameters.value(QStringLiteral(":id")))
        .exec();
    QVERIFY(!list.next());
  }

  void normalReader_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("daysLate");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("fine");
    forEachEngine([](const char* engine) {
      // The fine is days late times the rate: 3 × 0.1 gives 0.3, 4 × 0.5 is shown as 2, and 1 ×
      // 0.15 gives 0.15. A loan due today or later gets no proposed fine.
      QTest::addRow("%s:book three days at 0.1", engine) << 0 << 3 << 0.1 << QStringLiteral("0.3");
      QTest::addRow("%s:periodical three days at 0.1", engine) << 1 << 3 << 0.1 << QStringLiteral("0.3");
      QTest::addRow("%s:four days at 0.5", engine) << 0 << 4 << 0.5 << QStringLiteral("2");
      QTest::addRow("%s:one day", engine) << 0 << 1 << 0.15 << QStringLiteral("0.15");
      QTest::addRow("%s:due today", engine) << 0 << 0 << 0.1 << QString();
      QTest::addRow("%s:due later", engine) << 1 << -5 << 0.1 << QString();
    });
  }
  // A normal reader: panel, boxes, lists, and the proposals of the first current loan.
  void normalReader() {
    QFETCH(int, kind);
    QFETCH(int, daysLate);
    QFETCH(double, rate);
    QFETCH(QString, fine);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int category = addCategory(database, 14, 5, 2);
    const int reader = addReader(database, QStringLiteral("R7"), QStringLiteral("RB7"), category);
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 3, 2);
    const QDate due = kToday.addDays(-daysLate);
    // Three loans share one item. The state 1 loan, with one renewal, must be the only current
    // loan, and exactly one of the other two must be listed as lost.
    const int loan = addLoan(database, k, item, reader, due, 1, 1);
    addLoan(database, k, item, reader, kToday, 2);
    addLoan(database, k, item, reader, kToday, 3);

    Desk d(database, kind, rate);
    // Lowercase rb7 still finds RB7, and the box then shows the stored barcode.
    d.desk.findReaderByBarCode(QStringLiteral("rb7"));
    QVERIFY(d.prompts.shown.isEmpty());
    QVERIFY(d.desk.hasReader());
    QCOMPARE(d.desk.reader().id, reader);
    QCOMPARE(d.desk.readerBarCodeBox(), QStringLiteral("RB7"));
    QCOMPARE(d.desk.readerCodeBox(), QStringLiteral("R7"));
    QCOMPARE(d.desk.reader().value(QStringLiteral("TypeName")).toString(), QStringLiteral("测试"));
    QCOMPARE(d.desk.reader().value(QStringLiteral("TSCS")).toInt(), 2);
    // The proposed due date is today plus the category's 14 days. The loan and renewal limits come
    // from the category's 5 and 2.
    QCOMPARE(d.desk.dueDateBox(), kToday.addDays(14));
    QCOMPARE(d.desk.readerLoanLimit(), 5);
    QCOMPARE(d.desk.readerRenewalLimit(), 2);

    const auto current = d.desk.currentLoans();
    QCOMPARE(current.size(), 1);
    QCOMPARE(current.first().id, loan);
    QCOMPARE(current.first().itemBarCode, QStringLiteral("X1"));
    QCOMPARE(d.desk.lostItems().size(), 1);

    // The proposed renewal date is the loan's due date plus 14 days, and the fine box follows the
    // days late as in the data rows. An invalid date clears both.
    d.desk.proposeFromCurrentLoan(current.first().due);
    QCOMPARE(d.desk.renewalDateBox(), due.addDays(14));
    QCOMPARE(d.desk.fineBox(), fine);
    d.desk.proposeFromCurrentLoan(QDate());
    QVERIFY(!d.desk.renewalDateBox().isValid());
    QVERIFY(d.desk.fineBox().isEmpty());
  }

  void missingRules_data() { addKindRows(); }
  // A reader without a category row reads every rule as its default.
  void missingRules() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // R1 points at category 99, which is never added, and R2 at a category whose rules are all
    // null. Both must fall back to the defaults: 30 days for books or 20 for periodicals, 3 loans
    // and 1 renewal.
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), 99);
    const int empty = addCategory(database, none(), none(), none());
    addReader(database, QStringLiteral("R2"), QStringLiteral("B2"), empty);
    Desk d(database, kind);
    for (const QString& barCode : {QStringLiteral("B1"), QStringLiteral("B2")}) {
      d.desk.findReaderByBarCode(barCode);
      QVERIFY(d.desk.hasReader());
      // The reader's own rule value stays null; the defaults show only in the due date and the
      // limits.
      QVERIFY(d.desk.reader().value(QStringLiteral("TSSL")).isNull());
      QCOMPARE(d.desk.dueDateBox(), kToday.addDays(kind == 0 ? 30 : 20));
      QCOMPARE(d.desk.readerLoanLimit(), 3);
      QCOMPARE(d.desk.readerRenewalLimit(), 1);
    }
  }

  void duplicates_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("byCode");
    QTest::addColumn<QString>("message");
    forEachEngine([](const char* engine) {
      // The two desks word the duplicate-barcode message differently; the duplicate-number message
      // is the same on both.
      QTest::addRow("%s:book barcode", engine) << 0 << false << QStringLiteral("该读者不唯一！");
      QTest::addRow("%s:periodical barcode", engine) << 1 << false << QStringLiteral("该条码的读者不唯一！");
      QTest::addRow("%s:book number", engine) << 0 << true << QStringLiteral("该编号的读者不唯一！");
      QTest::addRow("%s:periodical number", engine) << 1 << true << QStringLiteral("该编号的读者不唯一！");
    });
  }
  // Two readers under one barcode or number: the first one stays identified after the message.
  void duplicates() {
    QFETCH(int, kind);
    QFETCH(bool, byCode);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // The two readers differ only by case, and Same matches both, so the lookup ignores case. The
    // first one inserted stays identified.
    const int first = addReader(database, QStringLiteral("SAME"), QStringLiteral("SAME"), 1);
    addReader(database, QStringLiteral("same"), QStringLiteral("same"), 1);
    Desk d(database, kind);
    byCode ? d.desk.findReaderByCode(QStringLiteral("Same"))
           : d.desk.findReaderByBarCode(QStringLiteral("Same"));
    QCOMPARE(d.prompts.shown, QStringList{message});
    QVERIFY(d.desk.hasReader());
    QCOMPARE(d.desk.reader().id, first);
  }

  void picker_data() { testsupport::addEngineRows(); }
  // The picker's reader is judged by its state as it stands now; a refused one leaves the
  // reader shown before, a vanished one leaves none.
  void picker() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int shown = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), 1);
    const int suspended = addReader(database, QStringLiteral("R2"), QStringLiteral("B2"), 1, 2);
    // none() leaves State null, and the picker still accepts this reader.
    const int fine = addReader(database, QStringLiteral("R3"), QStringLiteral("B3"), 1, none());
    Desk d(database, 0);
    d.desk.findReaderByBarCode(QStringLiteral("B1"));
    // A refused pick shows its message and keeps B1's reader and barcode box.
    d.desk.chooseReader(suspended);
    QCOMPARE(d.prompts.shown, QStringList{QStringLiteral("该读者已经暂停！")});
    QCOMPARE(d.desk.reader().id, shown);
    QCOMPARE(d.desk.readerBarCodeBox(), QStringLiteral("B1"));

    d.desk.chooseReader(fine);
    QCOMPARE(d.desk.reader().id, fine);
    QCOMPARE(d.desk.readerCodeBox(), QStringLiteral("R3"));
    QCOMPARE(d.desk.dueDateBox(), kToday.addDays(30));

    // The reader shown earlier is deleted and then picked. The desk clears the reader and both
    // boxes without a new message, so shown stays at one entry.
    db::Query(database, QStringLiteral("DELETE FROM Readers WHERE ID = :id"))
        .bind(QStringLiteral(":id"), shown)
        .exec();
    d.desk.chooseReader(shown);
    QVERIFY(!d.desk.hasReader());
    QVERIFY(d.desk.readerBarCodeBox().isEmpty());
    QVERIFY(d.desk.readerCodeBox().isEmpty());
    QCOMPARE(d.prompts.shown.size(), 1);
  }

  void item_data() { addKindRows(); }
  void item() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    // 4 copies held, 2 lent and 1 reserved. addItem always binds ints for lent and reserved, so
    // the second item's counts are set to null by the update below.
    const int id = addItem(database, k, QStringLiteral("CODE-9"), QStringLiteral("ABC123"), 4, 2, 1);
    const int nullCounts = addItem(database, k, QStringLiteral("N"), QStringLiteral("NULLS"), none());
    db::Query(database,
              QStringLiteral("UPDATE %1 SET JYSL = NULL, YYSL = NULL WHERE ID = :id").arg(k.archiveTable))
        .bind(QStringLiteral(":id"), nullCounts)
        .exec();
    Desk d(database, kind);
    // 0 means no item has been looked up yet; -1 below marks a lookup that found nothing.
    QCOMPARE(d.desk.item().selectedId, 0);

    // Spaces and case do not stop the match, and the stored barcode replaces the typed one.
    d.desk.findItemByBarCode(QStringLiteral(" abc123 "));
    const auto& item = d.desk.item();
    QCOMPARE(item.selectedId, id);
    QCOMPARE(item.barCode, QStringLiteral("ABC123"));
    QCOMPARE(item.code, QStringLiteral("CODE-9"));
    QCOMPARE(item.name, QStringLiteral("书名CODE-9"));
    QCOMPARE(item.copiesHeld, 4);
    QCOMPARE(item.copiesLent, 2);
    QCOMPARE(item.copiesReserved, 1);
    QVERIFY(item.countsShown);
    QCOMPARE(item.issueYear, kind == 1 ? QStringLiteral("2024") : QString());
    QCOMPARE(item.issueNumber, kind == 1 ? QStringLiteral("3") : QString());

    // The quotes reach the lookup as plain text, so nothing matches. The typed barcode stays in
    // place, and the other fields and counts are cleared.
    d.desk.findItemByBarCode(QStringLiteral("x' OR '1'='1"));
    QCOMPARE(d.desk.item().selectedId, -1);
    QCOMPARE(d.desk.item().barCode, QStringLiteral("x' OR '1'='1"));
    QVERIFY(d.desk.item().code.isEmpty());
    QVERIFY(d.desk.item().name.isEmpty());
    QVERIFY(d.desk.item().issueYear.isEmpty());
    QVERIFY(!d.desk.item().countsShown);
    QCOMPARE(d.desk.item().copiesHeld, 0);

    // The lookup by code also ignores case. A failed code lookup keeps the typed code and empties
    // the barcode.
    d.desk.findItemByCode(QStringLiteral("code-9"));
    QCOMPARE(d.desk.item().selectedId, id);
    d.desk.findItemByCode(QStringLiteral("nothing"));
    QCOMPARE(d.desk.item().selectedId, -1);
    QCOMPARE(d.desk.item().code, QStringLiteral("nothing"));
    QVERIFY(d.desk.item().barCode.isEmpty());

    // Null counts read as 0 and raise no prompt.
    d.desk.chooseItem(nullCounts);
    QCOMPARE(d.desk.item().selectedId, nullCounts);
    QCOMPARE(d.desk.item().copiesHeld, 0);
    QCOMPARE(d.desk.item().copiesLent, 0);
    QVERIFY(d.prompts.shown.isEmpty());

    // An id with no row shows a message and leaves the previously chosen item selected.
    d.desk.chooseItem(id + 1000);
    QCOMPARE(d.prompts.shown, QStringList{QStringLiteral("没有该图书！")});
    QCOMPARE(d.desk.item().selectedId, nullCounts);
  }
};

QTEST_GUILESS_MAIN(TestDeskIdentification)
#include "tst_deskidentification.moc"
