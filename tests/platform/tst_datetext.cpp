/*
 * Checks platform::parseTypedDate against the forms a user may type into a date box and those it
 * must reject, and that dateText writes text parseTypedDate reads back, with an invalid date
 * giving empty text.
 */
#include <QTest>

#include "platform/DateText.h"

class TestDateText : public QObject {
  Q_OBJECT

 private slots:
  // The forms a date box takes, and what counts as no date at all.
  void parseTypedDate_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("iso") << "2026-01-01" << QDate(2026, 1, 1);
    QTest::newRow("short month and day") << "2026-1-2" << QDate(2026, 1, 2);
    // Spaces around the text are ignored.
    QTest::newRow("slashes") << " 2026/3/5 " << QDate(2026, 3, 5);
    QTest::newRow("dots") << "2026.3.5" << QDate(2026, 3, 5);
    // Eight digits with no separators read as year, month and day.
    QTest::newRow("eight digits") << "20260305" << QDate(2026, 3, 5);
    // This row and the next bound the accepted years; earlier, negative, zero and five-digit years
    // give an invalid QDate.
    QTest::newRow("first year") << "1900-01-01" << QDate(1900, 1, 1);
    QTest::newRow("last day") << "9999-12-31" << QDate(9999, 12, 31);
    QTest::newRow("negative year") << "-2026-01-01" << QDate();
    QTest::newRow("negative year, short") << "-2026-1-1" << QDate();
    QTest::newRow("before the first year") << "1899-12-31" << QDate();
    QTest::newRow("year zero") << "0000-01-01" << QDate();
    QTest::newRow("early year") << "0099-01-01" << QDate();
    QTest::newRow("five-digit year") << "10000-01-01" << QDate();
    // A well-formed text naming a day the calendar lacks is invalid, not moved to a nearby day.
    QTest::newRow("no such day") << "2026-02-30" << QDate();
    QTest::newRow("words") << "tomorrow" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("leading zeros with slashes") << "2026/03/05" << QDate(2026, 3, 5);
    // One kind of separator per text only.
    QTest::newRow("mixed separators") << "2026-3/5" << QDate();
    QTest::newRow("three-digit month") << "2026-003-5" << QDate();
    // Eight characters with separators are read by their separators, not as eight digits.
    QTest::newRow("eight characters not all digits") << "2026-3-5" << QDate(2026, 3, 5);
    QTest::newRow("eight digits, no such month") << "20261305" << QDate();
  }
  void parseTypedDate() {
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    QCOMPARE(platform::parseTypedDate(typed), expected);
  }

  void dateTextRoundTrip() {
    const QDate date(2026, 3, 5);
    QCOMPARE(platform::dateText(date), QStringLiteral("2026-03-05"));
    QCOMPARE(platform::parseTypedDate(platform::dateText(date)), date);
    // An invalid date gives empty text, which parseTypedDate in turn reads as no date.
    QCOMPARE(platform::dateText(QDate()), QString());
  }
};

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_datetext.moc"
