/*
 * Tests the system-parameter editor in three parts: its checks on the typed texts, how it shows
 * the values in use, and how it saves them to a test database. check returns the message of the
 * first field that is not the right kind of number, or an empty string when all pass. shown turns
 * a SystemParameters into texts. save writes the trimmed texts to the XTCS rows numbered 0 to 3
 * and updates the SystemParameters it is given. The save tests compare those values with what
 * SystemParameterLoader reads back, and force a write to fail half-way to show that neither the
 * table nor the values change.
 */
#include <QTest>

#include "admin/parameters/SystemParameterEditor.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "shell/SystemParameterLoader.h"
#include "support/TestDatabase.h"

using admin::ParameterTexts;
using admin::SystemParameterEditor;

namespace {

// Returns the exact text stored in CSSZ for a parameter number, so tests see the string as written
// rather than a converted number.
QString stored(const db::Database& database, int number) {
  return db::Query(database, QStringLiteral("SELECT CSSZ FROM XTCS WHERE CSBH = :n"))
      .bind(QStringLiteral(":n"), number)
      .scalar()
      .toString();
}

// Builds the editor's input in the order the checks use: card fee, card validity years, book fine
// per day, periodical fine per day.
ParameterTexts texts(const QString& fee, const QString& years, const QString& bookFine,
                     const QString& periodicalFine) {
  return {.cardFee = fee,
          .cardValidityYears = years,
          .bookFinePerDay = bookFine,
          .periodicalFinePerDay = periodicalFine};
}

}  // namespace

class TestSystemParameters : public QObject {
  Q_OBJECT

 private slots:
  // The first field that is not its kind of number, in the fields' order, gives its message.
  void checkedInTheFieldsOrder_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");
    // Spaces around a value are accepted, and exponent notation such as "1e-1" counts as a number,
    // so every field passes and the message is empty.
    QTest::addRow("all numbers") << QStringList{" 10 ", "2", "0.1", "1e-1"} << QString();
    // The later fields are left as "x" to show that only the first failing field's message comes
    // back.
    QTest::addRow("fee") << QStringList{"十元", "2.5", "x", "x"} << QStringLiteral("办证费用必须为数值！");
    QTest::addRow("fractional validity")
        << QStringList{"10", "2.5", "x", "x"} << QStringLiteral("读者证的有效期限必须为数值！");
    // An empty validity fails even though the fields after it are valid numbers.
    QTest::addRow("empty validity") << QStringList{"10", "", "0.1", "0.1"}
                                    << QStringLiteral("读者证的有效期限必须为数值！");
    // The text "inf" is refused as a book fine; the periodical fine after it is never reached.
    QTest::addRow("book fine") << QStringList{"10", "2", "inf", "x"}
                               << QStringLiteral("图书超期罚款金额必须为数值！");
    // A value as large as "1e300" is refused for the periodical fine, the last field checked.
    QTest::addRow("periodical fine") << QStringList{"10", "2", "0.1", "1e300"}
                                     << QStringLiteral("期刊超期罚款金额必须为数值！");
  }
  void checkedInTheFieldsOrder() {
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    QCOMPARE(SystemParameterEditor::check(texts(fields[0], fields[1], fields[2], fields[3])), message);
  }

  // The fields show the values in use, amounts with at most two decimals.
  void fieldsShowTheValuesInUse() {
    shell::SystemParameters values;
    values.CardFee = 12.5;
    values.CardValidityYears = 3;
    values.BookFinePerDay = 0.1;
    values.PeriodicalFinePerDay = 2;
    // 12.5 shows as "12.5" and 2 as "2": no trailing zeros are padded on.
    const ParameterTexts shown = SystemParameterEditor::shown(values);
    QCOMPARE(shown.cardFee, QStringLiteral("12.5"));
    QCOMPARE(shown.cardValidityYears, QStringLiteral("3"));
    QCOMPARE(shown.bookFinePerDay, QStringLiteral("0.1"));
    QCOMPARE(shown.periodicalFinePerDay, QStringLiteral("2"));
  }

  // The trimmed texts are stored, a missing row is added, and the values in use are those a
  // restart would load.
  void savedAndTakenAtOnce_data() { testsupport::addEngineRows(); }
  void savedAndTakenAtOnce() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Deleting row 3 makes save insert the periodical-fine row instead of updating it.
    db::Query(database, QStringLiteral("DELETE FROM XTCS WHERE CSBH = 3")).exec();
    shell::SystemParameters values;
    SystemParameterEditor::save(database, texts(" 15 ", " 12 ", "0.125", "0.5"), values);
    QCOMPARE(stored(database, 0), QStringLiteral("15"));
    QCOMPARE(stored(database, 1), QStringLiteral("12"));
    QCOMPARE(stored(database, 2), QStringLiteral("0.125"));
    QCOMPARE(stored(database, 3), QStringLiteral("0.5"));
    QCOMPARE(values.CardFee, 15.0);
    QCOMPARE(values.CardValidityYears, 12);
    // The stored text keeps "0.125", but the value in use is 0.13, the amount rounded to two
    // decimals.
    QCOMPARE(values.BookFinePerDay, 0.13);
    QCOMPARE(values.PeriodicalFinePerDay, 0.5);
    // Loading from the database must give the same numbers as save left in values, rounding
    // included.
    const shell::SystemParameters loaded = shell::SystemParameterLoader::load(database).parameters;
    QCOMPARE(loaded.CardFee, values.CardFee);
    QCOMPARE(loaded.CardValidityYears, values.CardValidityYears);
    QCOMPARE(loaded.BookFinePerDay, values.BookFinePerDay);
    QCOMPARE(loaded.PeriodicalFinePerDay, values.PeriodicalFinePerDay);
  }

  // A failed write leaves the table and the values in use as they were.
  void failedSaveChangesNothing_data() { testsupport::addEngineRows(); }
  void failedSaveChangesNothing() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // The third parameter's row is missing and cannot be added: the write fails half-way.
    database.execute(QStringLiteral("ALTER TABLE XTCS RENAME TO XTCS_gone"));
    database.execute(QStringLiteral("CREATE TABLE XTCS (CSBH smallint CHECK (CSBH < 2), CSSZ varchar(200))"));
    db::Query(database, QStringLiteral("INSERT INTO XTCS (CSBH, CSSZ) VALUES (0, '10'), (1, '1')")).exec();
    shell::SystemParameters values;
    values.CardFee = 10;
    QVERIFY_THROWS_EXCEPTION(db::DbError,
                             SystemParameterEditor::save(database, texts("20", "2", "0.2", "0.2"), values));
    // Although "20" was a valid fee, values keeps what it held before the call.
    QCOMPARE(values.CardFee, 10.0);
    QCOMPARE(values.CardValidityYears, 1);
    // Rows 0 and 1 keep their old texts, so the updates made before the failing insert did not
    // remain.
    QCOMPARE(stored(database, 0), QStringLiteral("10"));
    QCOMPARE(stored(database, 1), QStringLiteral("1"));
  }
};

QTEST_GUILESS_MAIN(TestSystemParameters)
#include "tst_systemparameters.moc"
