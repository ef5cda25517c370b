/*
 * Checks ReaderArchive, which edits the Readers table as a batch whose pending changes one save()
 * writes, and CardOperations, which change the current reader's card state and add rows to that
 * reader's card logs. In the database the tests use four logs: JYZGS for loss reports, JYZZT for
 * suspensions, JYZYQ for extensions and JYZBZ for replacements. fixture.openAnother() gives a
 * second connection that changes the same rows in the meantime. A save then fails as a whole when
 * a state it acted on has changed, but it merges edits to other columns, and it checks a deletion
 * again for open loans or reservations. CardButtons::enabledFor is checked on its own.
 */
#include <QTest>

#include "circulation/readers/CardButtons.h"
#include "circulation/readers/CardOperations.h"
#include "circulation/readers/ReaderArchive.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using circulation::CardButtons;
using circulation::CardButtonStates;
using circulation::CardClerk;
using circulation::CardLog;
using circulation::CardOperations;
using circulation::ReaderArchive;
using db::Query;

namespace {

// A fixed day, so the expected end dates and log dates do not depend on the clock.
const QDate today(2026, 3, 15);
// Pairs that day with the operator's name, which the card operations write into the log rows.
const CardClerk clerk{today, QStringLiteral("张三")};

// Code and BarCode both take code, TypeId is 1, and RETURNING ID hands back the key the database
// gives the new reader.
int addReader(const db::Database& database, const QString& code, int state = 0) {
  return Query(database, QStringLiteral("INSERT INTO Readers (Code, BarCode, Name, TypeId, State) "
                                        "VALUES (:code, :code, '读者', 1, :state) RETURNING ID"))
      .bind(QStringLiteral(":code"), code)
      .bind(QStringLiteral(":state"), state)
      .scalar()
      .toInt();
}

// field is spliced into the SQL text, so it has to be a column name supplied by the test.
QVariant readerValue(const db::Database& database, int id, const QString& field) {
  return Query(database, QStringLiteral("SELECT %1 FROM Readers WHERE ID = :id").arg(field))
      .bind(QStringLiteral(":id"), id)
      .scalar();
}

int count(const db::Database& database, const QString& statement) {
  return Query(database, statement).scalar().toInt();
}

// Opens the archive and makes the reader of `code` current.
void openAt(ReaderArchive& archive, const QString& code) {
  // Opens the archive on every call; the row found becomes current, so CardOperations and
  // currentRow() act on that reader.
  archive.open();
  platform::BatchTable& readers = archive.readers();
  for (int row = 0; row < readers.rowCount(); ++row)
    if (readers.value(row, QStringLiteral("Code")).toString() == code) {
      readers.setCurrentRow(row);
      return;
    }
  QFAIL("no such reader");
}

}  // namespace

class ReaderArchiveTest : public QObject {
  Q_OBJECT

 private slots:
  void addedReaderTakesDefaultsAndItsCodeAsPassword_data();
  void addedReaderTakesDefaultsAndItsCodeAsPassword();
  void conditionStaysInForceForTheReload_data() { testsupport::addEngineRows(); }
  void conditionStaysInForceForTheReload();
  void laterCodeLeavesPasswordAlone_data() { testsupport::addEngineRows(); }
  void laterCodeLeavesPasswordAlone();
  void editHereKeepsLossSavedElsewhere_data() { testsupport::addEngineRows(); }
  void editHereKeepsLossSavedElsewhere();
  void columnChangedElsewhereFailsTheWholeSave_data() { testsupport::addEngineRows(); }
  void columnChangedElsewhereFailsTheWholeSave();
  void cardOperationOnStateChangedElsewhereFailsTheSave_data() { testsupport::addEngineRows(); }
  void cardOperationOnStateChangedElsewhereFailsTheSave();
  void lossThenRecoveryLeavesOneClosedLogRow_data() { testsupport::addEngineRows(); }
  void lossThenRecoveryLeavesOneClosedLogRow();
  void recoveryCompletesTheLatestOpenReport_data() { testsupport::addEngineRows(); }
  void recoveryCompletesTheLatestOpenReport();
  void recoveryWithoutOpenReportDoesNothing_data() { testsupport::addEngineRows(); }
  void recoveryWithoutOpenReportDoesNothing();
  void replacementGivesNewCodesAndKeepsOldOnes_data() { testsupport::addEngineRows(); }
  void replacementGivesNewCodesAndKeepsOldOnes();
  void replacementWithOverlongCodeChangesNothing_data() { testsupport::addEngineRows(); }
  void replacementWithOverlongCodeChangesNothing();
  void extensionMakesCancelledCardNormal_data() { testsupport::addEngineRows(); }
  void extensionMakesCancelledCardNormal();
  void unsavedReaderHasNoCardOperations_data() { testsupport::addEngineRows(); }
  void unsavedReaderHasNoCardOperations();
  void cardButtonsFollowTheState_data();
  void cardButtonsFollowTheState();
  void deletionRefusedWhileLoansOrReservationsAreOpen_data();
  void deletionRefusedWhileLoansOrReservationsAreOpen();
  void loanMadeElsewhereAfterDeletionFailsTheSave_data() { testsupport::addEngineRows(); }
  void loanMadeElsewhereAfterDeletionFailsTheSave();
  void readerChangedElsewhereIsReadAgainWithoutItsCardOperation_data() { testsupport::addEngineRows(); }
  void readerChangedElsewhereIsReadAgainWithoutItsCardOperation();
  void photoIsFetchedOnlyForTheReaderShown_data() { testsupport::addEngineRows(); }
  void photoIsFetchedOnlyForTheReaderShown();
};

// The end date is the issue date plus the years, and zero or negative years count as twenty. 29
// February 2024 plus one year has no such day, so the card ends on 28 February 2025.
void ReaderArchiveTest::addedReaderTakesDefaultsAndItsCodeAsPassword_data() {
  QTest::addColumn<int>("years");
  QTest::addColumn<QDate>("issued");
  QTest::addColumn<QDate>("end");
  const QList<std::tuple<const char*, int, QDate, QDate>> cases = {
      {"three years", 3, today, QDate(2029, 3, 15)},
      {"none means twenty", 0, today, QDate(2046, 3, 15)},
      {"negative means twenty", -1, today, QDate(2046, 3, 15)},
      {"29 February to a year without one", 1, QDate(2024, 2, 29), QDate(2025, 2, 28)}};
  // Each case runs on both engines under the name engine:case.
  for (const char* engine : {"sqlite", "postgres"})
    for (const auto& [name, years, issued, end] : cases)
      QTest::addRow("%s:%s", engine, name) << years << issued << end;
}

void ReaderArchiveTest::addedReaderTakesDefaultsAndItsCodeAsPassword() {
  QFETCH(int, years);
  QFETCH(QDate, issued);
  QFETCH(QDate, end);
  LIBRARY_TEST_DATABASE(fixture);
  ReaderArchive archive(fixture.database());
  archive.open();
  // append returns the new row; the reader has no ID until it is saved, so currentReaderId is
  // null.
  const int row = archive.append(issued, years, QStringLiteral("张三"));
  QVERIFY(row >= 0);
  QVERIFY(archive.currentReaderId().isNull());
  // Setting Code for the first time also sets Pass to that code, as the stored row shows.
  QVERIFY(archive.readers().setValue(row, QStringLiteral("Code"), QStringLiteral("R1")));
  QVERIFY2(archive.save(), qPrintable(archive.readers().lastError()));

  Query stored(fixture.database(), QStringLiteral("SELECT * FROM Readers WHERE Code = 'R1'"));
  stored.exec();
  QVERIFY(stored.next());
  QCOMPARE(stored.text(QStringLiteral("Pass")), QStringLiteral("R1"));
  QCOMPARE(stored.date(QStringLiteral("EndRQ")), end);
  QCOMPARE(stored.date(QStringLiteral("BZRQ")), issued);
  // append fills the defaults, so the name is NoName, the category 1 and the state 0; the
  // operator's name goes to BZRY and the issue date to BZRQ.
  QCOMPARE(stored.text(QStringLiteral("Name")), QStringLiteral("NoName"));
  QCOMPARE(stored.integer(QStringLiteral("TypeId")), 1);
  QCOMPARE(stored.integer(QStringLiteral("State")), 0);
  QCOMPARE(stored.text(QStringLiteral("BZRY")), QStringLiteral("张三"));
  // A successful save leaves nothing pending, and the reader now has its ID.
  QVERIFY(!archive.hasPendingChanges());
  QVERIFY(!archive.currentReaderId().isNull());  // the saved reader has its ID
}

// 高级查询: an empty condition changes nothing; a condition selects the readers and stays in
// force when they are read again (after an import); one the database refuses closes the list.
void ReaderArchiveTest::conditionStaysInForceForTheReload() {
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"));
  addReader(fixture.database(), QStringLiteral("R2"), 1);
  ReaderArchive archive(fixture.database());
  archive.open();
  const auto codes = [&archive] {
    QStringList shown;
    for (int row = 0; row < archive.readers().rowCount(); ++row)
      shown.append(archive.readers().value(row, QStringLiteral("Code")).toString());
    return shown;
  };
  // An empty condition lists both readers.
  QVERIFY(archive.applyCondition(QString()));
  QCOMPARE(codes(), (QStringList{"R1", "R2"}));
  QVERIFY(archive.applyCondition(QStringLiteral(" State = 1")));
  QCOMPARE(codes(), QStringList{QStringLiteral("R2")});
  addReader(fixture.database(), QStringLiteral("R3"), 1);
  // relist reads again under the same condition, so R3, added with state 1, now shows.
  QVERIFY(archive.relist());
  QCOMPARE(codes(), (QStringList{"R2", "R3"}));
  // A condition the database refuses makes applyCondition return false, closes the readers table
  // and sets lastError.
  QVERIFY(!archive.applyCondition(QStringLiteral(" NoSuchColumn = 1")));
  QVERIFY(!archive.readers().isOpen());
  QVERIFY(!archive.lastError().isEmpty());
  // The refused condition is not kept, so relist lists every reader.
  QVERIFY(archive.relist());  // every reader again
  QCOMPARE(codes(), (QStringList{"R1", "R2", "R3"}));
}

void ReaderArchiveTest::laterCodeLeavesPasswordAlone() {
  LIBRARY_TEST_DATABASE(fixture);
  ReaderArchive archive(fixture.database());
  archive.open();
  const int row = archive.append(today, 1, QStringLiteral("张三"));
  platform::BatchTable& readers = archive.readers();
  QVERIFY(readers.setValue(row, QStringLiteral("Code"), QStringLiteral("R1")));
  // The second code does not reach Pass: only the first Code set on a new reader becomes its
  // password.
  QVERIFY(readers.setValue(row, QStringLiteral("Code"), QStringLiteral("R2")));
  QCOMPARE(readers.value(row, QStringLiteral("Pass")).toString(), QStringLiteral("R1"));
}

void ReaderArchiveTest::editHereKeepsLossSavedElsewhere() {
  LIBRARY_TEST_DATABASE(fixture);
  const int id = addReader(fixture.database(), QStringLiteral("R1"));
  ReaderArchive here(fixture.database());
  openAt(here, QStringLiteral("R1"));
  // A second archive on its own connection, open at the same reader.
  ReaderArchive elsewhere(fixture.openAnother());
  openAt(elsewhere, QStringLiteral("R1"));

  // The loss report (state 1) is saved elsewhere first, while here the row still shows the old
  // state.
  QVERIFY(CardOperations(elsewhere).reportLoss(clerk));
  QVERIFY(elsewhere.save());
  QVERIFY(here.readers().setValue(here.currentRow(), QStringLiteral("MobileTelNo"),
                                  QStringLiteral("13900000000")));
  // Here the save writes the phone without undoing the state, so the row ends up with both
  // changes.
  QVERIFY(here.save());

  QCOMPARE(readerValue(fixture.database(), id, QStringLiteral("State")).toInt(), 1);
  QCOMPARE(readerValue(fixture.database(), id, QStringLiteral("MobileTelNo")).toString(),
           QStringLiteral("13900000000"));
}

void ReaderArchiveTest::columnChangedElsewhereFailsTheWholeSave() {
  LIBRARY_TEST_DATABASE(fixture);
  const int first = addReader(fixture.database(), QStringLiteral("R1"));
  const int second = addReader(fixture.database(), QStringLiteral("R2"));
  ReaderArchive here(fixture.database());
  openAt(here, QStringLiteral("R1"));
  ReaderArchive elsewhere(fixture.openAnother());
  openAt(elsewhere, QStringLiteral("R2"));

  // R2 is reported lost elsewhere and saved, so the state shown for R2 here is stale.
  QVERIFY(CardOperations(elsewhere).reportLoss(clerk));
  QVERIFY(elsewhere.save());
  // Here: a phone for the first reader, then a loss report for the second, whose state was
  // changed meanwhile.
  QVERIFY(here.readers().setValue(here.currentRow(), QStringLiteral("MobileTelNo"), QStringLiteral("139")));
  openAt(here, QStringLiteral("R2"));
  QVERIFY(CardOperations(here).suspend(clerk));
  // The suspension acts on a state changed elsewhere, so the whole save fails, R1's phone
  // included.
  QVERIFY(!here.save());

  // Nothing is written: the changes stay pending, R1 has no phone, R2 stays lost and JYZZT is
  // empty.
  QVERIFY(here.hasPendingChanges());
  QVERIFY(readerValue(fixture.database(), first, QStringLiteral("MobileTelNo")).isNull());
  QCOMPARE(readerValue(fixture.database(), second, QStringLiteral("State")).toInt(), 1);
  QCOMPARE(count(fixture.database(), QStringLiteral("SELECT COUNT(*) FROM JYZZT")), 0);
  QCOMPARE(here.log(CardLog::Suspension).rowCount(), 1);  // still pending, still shown
}

void ReaderArchiveTest::cardOperationOnStateChangedElsewhereFailsTheSave() {
  LIBRARY_TEST_DATABASE(fixture);
  const int id = addReader(fixture.database(), QStringLiteral("R1"));
  ReaderArchive here(fixture.database());
  openAt(here, QStringLiteral("R1"));
  ReaderArchive elsewhere(fixture.openAnother());
  openAt(elsewhere, QStringLiteral("R1"));

  QVERIFY(CardOperations(elsewhere).suspend(clerk));
  QVERIFY(elsewhere.save());
  // Extended here on the normal card shown: the state stays 0 here, yet it was 2 meanwhile.
  QVERIFY(CardOperations(here).extend(QDate(2030, 1, 1), clerk));
  // The extension acts on the stale state, so the save fails; the state stays 2 and no JYZYQ row
  // is written.
  QVERIFY(!here.save());

  QVERIFY(here.hasPendingChanges());
  QCOMPARE(readerValue(fixture.database(), id, QStringLiteral("State")).toInt(), 2);
  QCOMPARE(count(fixture.database(), QStringLiteral("SELECT COUNT(*) FROM JYZYQ")), 0);
}

void ReaderArchiveTest::lossThenRecoveryLeavesOneClosedLogRow() {
  LIBRARY_TEST_DATABASE(fixture);
  const int id = addReader(fixture.database(), QStringLiteral("R1"));
  ReaderArchive archive(fixture.database());
  openAt(archive, QStringLiteral("R1"));
  CardOperations cards(archive);
  // The loss report alone adds one pending JYZGS row.
  QVERIFY(cards.reportLoss(clerk));
  QCOMPARE(archive.log(CardLog::Loss).rowCount(), 1);  // shown in the reader's tab at once
  // A recovery before the save completes that same row and adds none, so one row with both dates
  // and both operators is saved, and the state is 0 again.
  QVERIFY(cards.recoverLoss(clerk));
  QVERIFY(archive.save());

  QCOMPARE(readerValue(fixture.database(), id, QStringLiteral("State")).toInt(), 0);
  Query log(fixture.database(), QStringLiteral("SELECT * FROM JYZGS"));
  log.exec();
  QVERIFY(log.next());
  QCOMPARE(log.integer(QStringLiteral("ReaderId")), id);
  QCOMPARE(log.date(QStringLiteral("GSRQ")), today);
  QCOMPARE(log.date(QStringLiteral("HFRQ")), today);
  QCOMPARE(log.text(QStringLiteral("GSJBR")), QStringLiteral("张三"));
  QCOMPARE(log.text(QStringLiteral("HFJBR")), QStringLiteral("张三"));
  QVERIFY(!log.next());
}

void ReaderArchiveTest::recoveryCompletesTheLatestOpenReport() {
  LIBRARY_TEST_DATABASE(fixture);
  const int id = addReader(fixture.database(), QStringLiteral("R1"), 1);
  // Two open reports made earlier, on 5 January and on 5 February.
  for (const QDate& reported : {QDate(2026, 1, 5), QDate(2026, 2, 5)})
    Query(fixture.database(),
          QStringLiteral("INSERT INTO JYZGS (ReaderId, GSRQ, GSJBR) VALUES (:id, :day, '李四')"))
        .bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":day"), reported)
        .exec();
  ReaderArchive archive(fixture.database());
  openAt(archive, QStringLiteral("R1"));
  // The recovery completes only the later report; the January one stays open with HFRQ null.
  QVERIFY(CardOperations(archive).recoverLoss(clerk));
  QVERIFY(archive.save());

  QCOMPARE(count(fixture.database(), QStringLiteral("SELECT COUNT(*) FROM JYZGS WHERE HFRQ IS NULL")), 1);
  Query closed(fixture.database(), QStringLiteral("SELECT GSRQ FROM JYZGS WHERE HFRQ IS NOT NULL"));
  closed.exec();
  QVERIFY(closed.next());
  QCOMPARE(closed.date(QStringLiteral("GSRQ")), QDate(2026, 2, 5));
  QCOMPARE(readerValue(fixture.database(), id, QStringLiteral("State")).toInt(), 0);
}

void ReaderArchiveTest::recoveryWithoutOpenReportDoesNothing() {
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 1);  // lost by an import: no report
  ReaderArchive archive(fixture.database());
  openAt(archive, QStringLiteral("R1"));
  // With no open report, recoverLoss fails and changes nothing: no change is pending and the state
  // is still 1.
  QVERIFY(!CardOperations(archive).recoverLoss(clerk));
  QVERIFY(!archive.hasPendingChanges());
  QCOMPARE(archive.currentValue(QStringLiteral("State")).toInt(), 1);
}

void ReaderArchiveTest::replacementGivesNewCodesAndKeepsOldOnes() {
  LIBRARY_TEST_DATABASE(fixture);
  const int id = addReader(fixture.database(), QStringLiteral("R1"), 1);
  ReaderArchive archive(fixture.database());
  openAt(archive, QStringLiteral("R1"));
  // The new code is trimmed to R9, and the fee given as text is stored as 5.5 in BZFY.
  QVERIFY(CardOperations(archive).replace(QStringLiteral(" R9 "), QStringLiteral("B9"), QStringLiteral("5.5"),
                                          clerk));
  QVERIFY(archive.save());

  QCOMPARE(readerValue(fixture.database(), id, QStringLiteral("Code")).toString(), QStringLiteral("R9"));
  QCOMPARE(readerValue(fixture.database(), id, QStringLiteral("BarCode")).toString(), QStringLiteral("B9"));
  // Unlike a later code edit on a new reader, replacement sets Pass to the new code; the lost
  // state 1 becomes 0.
  QCOMPARE(readerValue(fixture.database(), id, QStringLiteral("Pass")).toString(), QStringLiteral("R9"));
  QCOMPARE(readerValue(fixture.database(), id, QStringLiteral("State")).toInt(), 0);
  Query log(fixture.database(), QStringLiteral("SELECT * FROM JYZBZ"));
  log.exec();
  QVERIFY(log.next());
  // The log keeps the old code and barcode, both R1 from addReader.
  QCOMPARE(log.text(QStringLiteral("OldCode")), QStringLiteral("R1"));
  QCOMPARE(log.text(QStringLiteral("OldBarCode")), QStringLiteral("R1"));
  QCOMPARE(log.text(QStringLiteral("NewCode")), QStringLiteral("R9"));
  QCOMPARE(log.real(QStringLiteral("BZFY")), 5.5);
}

void ReaderArchiveTest::replacementWithOverlongCodeChangesNothing() {
  LIBRARY_TEST_DATABASE(fixture);
  addReader(fixture.database(), QStringLiteral("R1"), 1);
  ReaderArchive archive(fixture.database());
  openAt(archive, QStringLiteral("R1"));
  CardOperations cards(archive);
  // 21 characters is one more than the 20 allowed, so replace fails before it touches the row: the
  // barcode and state stay as they were and nothing is pending.
  QVERIFY(!cards.replace(QString(21, QLatin1Char('9')), QStringLiteral("B9"), QString(), clerk));
  QCOMPARE(cards.lastError(), QStringLiteral("编号不能超过20个字符！"));
  QVERIFY(!archive.hasPendingChanges());
  QCOMPARE(archive.currentValue(QStringLiteral("BarCode")).toString(), QStringLiteral("R1"));
  QCOMPARE(archive.currentValue(QStringLiteral("State")).toInt(), 1);
}

void ReaderArchiveTest::extensionMakesCancelledCardNormal() {
  LIBRARY_TEST_DATABASE(fixture);
  // Starts from state 4, a cancelled card.
  const int id = addReader(fixture.database(), QStringLiteral("R1"), 4);
  ReaderArchive archive(fixture.database());
  openAt(archive, QStringLiteral("R1"));
  // The extension sets the new end date, makes the card normal (state 0) and adds one JYZYQ row.
  QVERIFY(CardOperations(archive).extend(QDate(2030, 1, 1), clerk));
  QVERIFY(archive.save());
  QCOMPARE(readerValue(fixture.database(), id, QStringLiteral("State")).toInt(), 0);
  Query end(fixture.database(), QStringLiteral("SELECT EndRQ FROM Readers"));
  end.exec();
  QVERIFY(end.next());
  QCOMPARE(end.date(QStringLiteral("EndRQ")), QDate(2030, 1, 1));
  QCOMPARE(count(fixture.database(), QStringLiteral("SELECT COUNT(*) FROM JYZYQ")), 1);
}

void ReaderArchiveTest::unsavedReaderHasNoCardOperations() {
  LIBRARY_TEST_DATABASE(fixture);
  ReaderArchive archive(fixture.database());
  archive.open();
  // The appended reader is current but has no ID yet.
  archive.append(today, 1, QStringLiteral("张三"));
  // So reportLoss fails, and there is no log row and no change of state.
  QVERIFY(!CardOperations(archive).reportLoss(clerk));
  QVERIFY(!archive.log(CardLog::Loss).hasPendingChanges());
  QCOMPARE(archive.currentValue(QStringLiteral("State")).toInt(), 0);
}

void ReaderArchiveTest::cardButtonsFollowTheState_data() {
  QTest::addColumn<QVariant>("state");
  QTest::addColumn<QString>("enabled");  // 挂失 恢复 延期 补办 暂停 恢复 注销, 1 on
  QTest::newRow("0 normal") << QVariant(0) << "1011101";
  QTest::newRow("none counts as 0") << QVariant() << "1011101";
  QTest::newRow("1 lost") << QVariant(1) << "0101001";
  // For example 0000011 turns on only the sixth and seventh buttons, 恢复 after 暂停 and 注销.
  QTest::newRow("2 suspended") << QVariant(2) << "0000011";
  QTest::newRow("3 expired") << QVariant(3) << "0011001";
  QTest::newRow("4 cancelled") << QVariant(4) << "0011000";
  // enabledFor gives no states for a code it does not know, which the empty string stands for
  // here.
  QTest::newRow("any other: unchanged") << QVariant(7) << "";
}

void ReaderArchiveTest::cardButtonsFollowTheState() {
  QFETCH(QVariant, state);
  QFETCH(QString, enabled);
  const std::optional<CardButtonStates> states = CardButtons::enabledFor(state);
  QCOMPARE(states.has_value(), !enabled.isEmpty());
  if (!states) return;
  QString shown;
  // Builds a string of 0 and 1 from the flags in order, to compare with the column.
  for (bool on : *states) shown += on ? QLatin1Char('1') : QLatin1Char('0');
  QCOMPARE(shown, enabled);
}

void ReaderArchiveTest::deletionRefusedWhileLoansOrReservationsAreOpen_data() {
  QTest::addColumn<QString>("statement");  // gives the reader :id a loan or reservation
  QTest::addColumn<bool>("refused");
  // A loan counts while it is open, with state 0 or 1 (renewed), and not once returned (2); a
  // reservation counts while its state is 0, and not once cancelled (2).
  const QList<std::tuple<const char*, const char*, bool>> cases = {
      {"book on loan", "INSERT INTO TSJYJL (ReaderId, State) VALUES (:id, 0)", true},
      {"periodical renewed", "INSERT INTO QKJYJL (ReaderId, State) VALUES (:id, 1)", true},
      {"book returned", "INSERT INTO TSJYJL (ReaderId, State) VALUES (:id, 2)", false},
      {"book reserved", "INSERT INTO TSYYJL (ReaderId, State) VALUES (:id, 0)", true},
      {"periodical reserved", "INSERT INTO QKYYJL (ReaderId, State) VALUES (:id, 0)", true},
      {"reservation cancelled", "INSERT INTO TSYYJL (ReaderId, State) VALUES (:id, 2)", false}};
  for (const char* engine : {"sqlite", "postgres"})
    for (const auto& [name, statement, refused] : cases)
      QTest::addRow("%s:%s", engine, name) << QString::fromUtf8(statement) << refused;
}

void ReaderArchiveTest::deletionRefusedWhileLoansOrReservationsAreOpen() {
  QFETCH(QString, statement);
  QFETCH(bool, refused);
  LIBRARY_TEST_DATABASE(fixture);
  const int id = addReader(fixture.database(), QStringLiteral("R1"));
  Query(fixture.database(), statement).bind(QStringLiteral(":id"), id).exec();
  ReaderArchive archive(fixture.database());
  openAt(archive, QStringLiteral("R1"));
  // removeCurrent checks loans and reservations at once; if refused the reader stays, otherwise
  // the deletion waits for save.
  const ReaderArchive::Removal removal = archive.removeCurrent();
  QCOMPARE(removal == ReaderArchive::Removal::HasLoansOrReservations, refused);
  // save succeeds in every case, and the reader is deleted only when the removal was allowed.
  QVERIFY(archive.save());
  QCOMPARE(count(fixture.database(), QStringLiteral("SELECT COUNT(*) FROM Readers")), refused ? 1 : 0);
}

void ReaderArchiveTest::loanMadeElsewhereAfterDeletionFailsTheSave() {
  LIBRARY_TEST_DATABASE(fixture);
  const int id = addReader(fixture.database(), QStringLiteral("R1"));
  ReaderArchive archive(fixture.database());
  openAt(archive, QStringLiteral("R1"));
  // There are no loans when the reader is removed, so the deletion is pending.
  QCOMPARE(archive.removeCurrent(), ReaderArchive::Removal::Removed);
  // A loan made on another connection before the save.
  Query(fixture.openAnother(), QStringLiteral("INSERT INTO TSJYJL (ReaderId, State) VALUES (:id, 0)"))
      .bind(QStringLiteral(":id"), id)
      .exec();
  QString error;
  // save checks again, fails with the deletion message and keeps the deletion pending, and the
  // reader is still in the table.
  QVERIFY(!archive.save(&error));
  QCOMPARE(error, QStringLiteral("该读者有未还的借阅或预约，不可删除！"));
  QVERIFY(archive.hasPendingChanges());
  QCOMPARE(count(fixture.database(), QStringLiteral("SELECT COUNT(*) FROM Readers")), 1);
}

// Read again after a failed save, the reader changed elsewhere gives up its card operation
// with the log row it made; the other reader's edit and deletion stay pending, the deletion
// still checked for loans when saved.
void ReaderArchiveTest::readerChangedElsewhereIsReadAgainWithoutItsCardOperation() {
  LIBRARY_TEST_DATABASE(fixture);
  const int first = addReader(fixture.database(), QStringLiteral("R1"));
  const int second = addReader(fixture.database(), QStringLiteral("R2"));
  const int third = addReader(fixture.database(), QStringLiteral("R3"));
  ReaderArchive here(fixture.database());
  openAt(here, QStringLiteral("R3"));
  // R3's deletion, R1's phone and R2's suspension end up pending together.
  QCOMPARE(here.removeCurrent(), ReaderArchive::Removal::Removed);
  openAt(here, QStringLiteral("R1"));
  QVERIFY(here.readers().setValue(here.currentRow(), QStringLiteral("MobileTelNo"), QStringLiteral("139")));
  openAt(here, QStringLiteral("R2"));
  QVERIFY(CardOperations(here).suspend(clerk));
  const db::Database other = fixture.openAnother();
  // On the other connection R2 becomes lost, so the state the suspension acted on is stale.
  Query(other, QStringLiteral("UPDATE Readers SET State = 1 WHERE ID = :id"))
      .bind(QStringLiteral(":id"), second)
      .exec();
  QVERIFY(!here.save());

  // Only R2, the reader changed elsewhere, is read again, and its ID is returned.
  const QVariantList readAgain = here.readRowsChangedElsewhere();
  QCOMPARE(readAgain.size(), 1);
  QCOMPARE(readAgain.first().toInt(), second);
  QCOMPARE(here.readers().value(here.currentRow(), QStringLiteral("Code")).toString(), QStringLiteral("R2"));
  // R2 now shows the state from the database and its suspension log row is gone, while R1's phone
  // and R3's deletion remain pending.
  QCOMPARE(here.readers().value(here.currentRow(), QStringLiteral("State")).toInt(), 1);
  QCOMPARE(here.log(CardLog::Suspension).rowCount(), 0);
  QVERIFY(here.hasPendingChanges());

  // A loan for R3 makes the pending deletion fail the next save.
  Query(other, QStringLiteral("INSERT INTO TSJYJL (ReaderId, State) VALUES (:id, 0)"))
      .bind(QStringLiteral(":id"), third)
      .exec();
  QString error;
  QVERIFY(!here.save(&error));
  QCOMPARE(error, QStringLiteral("该读者有未还的借阅或预约，不可删除！"));
  // With the loans gone the save goes through: R1 gets the phone, R3 is deleted and no suspension
  // is logged.
  Query(other, QStringLiteral("DELETE FROM TSJYJL")).exec();
  QVERIFY2(here.save(&error), qPrintable(error));
  QCOMPARE(readerValue(fixture.database(), first, QStringLiteral("MobileTelNo")).toString(),
           QStringLiteral("139"));
  QCOMPARE(count(fixture.database(), QStringLiteral("SELECT COUNT(*) FROM Readers")), 2);
  QCOMPARE(count(fixture.database(), QStringLiteral("SELECT COUNT(*) FROM JYZZT")), 0);
}

void ReaderArchiveTest::photoIsFetchedOnlyForTheReaderShown() {
  LIBRARY_TEST_DATABASE(fixture);
  const QByteArray stored = QByteArray("\x02") + QByteArray("first photo");
  for (const char* code : {"R1", "R2"})
    Query(fixture.database(),
          QStringLiteral("INSERT INTO Readers (Code, Name, State, Photo) VALUES (:code, '读者', 0, :photo)"))
        .bind(QStringLiteral(":code"), QString::fromLatin1(code))
        .bind(QStringLiteral(":photo"), stored)
        .exec();
  ReaderArchive archive(fixture.database());
  openAt(archive, QStringLiteral("R1"));
  platform::BatchTable& readers = archive.readers();
  for (int row = 0; row < readers.rowCount(); ++row)
    QVERIFY(readers.value(row, QStringLiteral("Photo")).isNull());  // the list holds no photo
  // currentPhoto fetches the photo of the current reader only, and fetching it leaves nothing
  // pending.
  QCOMPARE(archive.currentPhoto(), stored);
  QVERIFY(!archive.hasPendingChanges());

  const QByteArray replaced = QByteArray("\x02") + QByteArray("second photo");
  // A new photo for R1, saved at once.
  QVERIFY(archive.setCurrentPhoto(replaced));
  QVERIFY(archive.save());
  QCOMPARE(count(fixture.database(),
                 QStringLiteral("SELECT COUNT(*) FROM Readers WHERE Code = 'R1' AND Photo IS NOT NULL")),
           1);
  // In code order R1 comes first with the new photo, and R2 still has the photo it was inserted
  // with.
  Query photos(fixture.database(), QStringLiteral("SELECT Code, Photo FROM Readers ORDER BY Code"));
  photos.exec();
  QVERIFY(photos.next());
  QCOMPARE(photos.value(QStringLiteral("Photo")).toByteArray(), replaced);
  QVERIFY(photos.next());
  QCOMPARE(photos.value(QStringLiteral("Photo")).toByteArray(), stored);  // never read, never written
}

// The test needs no widgets, so it runs without a GUI application.
QTEST_GUILESS_MAIN(ReaderArchiveTest)
#include "tst_readerarchive.moc"
