/*
 * Drives LendingDesk through lending, renewal, return, loss and found against a fresh database
 * from LIBRARY_TEST_DATABASE, then checks the rows, counters, number series, shown messages and
 * list-reload requests that result. Each test seeds readers, items and loans with the fixture
 * helpers and builds one or more Desk wrappers, which identify a reader on construction. It then
 * selects an item and calls one desk operation. Several tests change rows directly between
 * identification and the operation, to show that the desk rereads the database instead of trusting
 * what it last displayed. The kind column picks the desk through kindOf, and data rows are added
 * per database engine.
 */
#include <QTest>

#include "DeskFixture.h"
#include "circulation/desk/LendingDesk.h"
#include "platform/Clock.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using namespace deskfixture;
using circulation::DeskOutcome;
using circulation::LendingDesk;
using circulation::ListsToReload;

namespace {

// A desk with its reader identified and the reloads it asked for.
struct Desk {
  // Members are built in declaration order, so prompts must stay declared before desk: its address
  // goes to LendingDesk in the initializer. The constructor body runs after every member exists,
  // so the reloader lambda can safely append to reloads.
  Desk(const db::Database& database, int kind, const QString& readerBarCode)
      : desk(database, kindOf(kind), &prompts) {
    // Every desk starts with kOperator and kToday. lendFailure replaces this context before its
    // lend.
    desk.setContext({kOperator, 0.1, kToday});
    // Records each reload request in order so tests can compare the whole sequence. Tests that
    // install their own reloader, as reloadFailure does, record nothing here.
    desk.setListReloader([this](const ListsToReload& lists) { reloads.append(lists); });
    // An unknown bar code leaves no reader identified. lendWithoutSelection relies on this to get
    // the Nothing outcome.
    desk.findReaderByBarCode(readerBarCode);
  }
  // Collects shown messages in order and supplies queued answers to questions.
  RecordingPrompts prompts;
  LendingDesk desk;
  QList<ListsToReload> reloads;
};

// Returns the highest EndNumb stored for the series, or 0 when no AutoCode row exists. A 0
// therefore shows that no number was drawn, and a 1 that the first one was.
int numberCounter(const db::Database& database, const QString& series) {
  return countRows(database, QStringLiteral("SELECT coalesce(max(EndNumb), 0) FROM AutoCode WHERE Name = :v"),
                   series);
}

}  // namespace

class TestDeskOperations : public QObject {
  Q_OBJECT

 private slots:
  // Sets the workstation date to kToday so due dates are computed from a known day. cleanup clears
  // it with a null QDate so it does not carry into later tests.
  void init() { platform::setWorkstationTodayForTesting(kToday); }
  void cleanup() { platform::setWorkstationTodayForTesting(QDate()); }

  void lend_data() { addKindRows(); }
  // Successful lend: the new loan row's columns, the number code, the item counters and a reload
  // request, then a second lend of the same item.
  void lend() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), 1);
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 2);
    // Nulls both counters first. Both reading 1 after the lend shows that the desk counts a null
    // counter as zero.
    db::Query(database,
              QStringLiteral("UPDATE %1 SET JYSL = NULL, JYCS = NULL WHERE ID = :id").arg(k.archiveTable))
        .bind(QStringLiteral(":id"), item)
        .exec();
    Desk d(database, kind, QStringLiteral("B1"));
    // The bar code is lower-case while the item was stored as X1. The lend succeeding shows that
    // the lookup still selected it.
    d.desk.findItemByBarCode(QStringLiteral("x1"));

    // The deposit text abc cannot be parsed and is stored as 0.0. The null date takes the kind's
    // default: today + 30 for kind 0 and today + 20 for kind 1.
    const DeskOutcome outcome = d.desk.lend(QStringLiteral("abc"), QDate());
    QVERIFY(outcome.done());
    QCOMPARE(d.prompts.shown, QStringList{QStringLiteral("完成借阅处理！")});
    // A lend asks for exactly one reload, with the first list flag set and the second clear.
    QCOMPARE(d.reloads, (QList<ListsToReload>{{true, false}}));

    const auto loans = d.desk.currentLoans();
    QCOMPARE(loans.size(), 1);
    const int loan = loans.first().id;
    // The first code drawn in the series ends in 0001 and moves the counter to 1. The second lend
    // below gets the one ending in 0002.
    QCOMPARE(loanValue(database, k, loan, QStringLiteral("Code")).toString(), QStringLiteral("202403050001"));
    QCOMPARE(numberCounter(database, k.numberSeries), 1);
    QCOMPARE(db::dateFromValue(loanValue(database, k, loan, QStringLiteral("JYRQ"))), kToday);
    QCOMPARE(loanValue(database, k, loan, QStringLiteral("JYJBR")).toString(), kOperator);
    QCOMPARE(loanValue(database, k, loan, k.itemColumn).toInt(), item);
    QCOMPARE(loanValue(database, k, loan, QStringLiteral("ReaderId")).toInt(), reader);
    QCOMPARE(loanValue(database, k, loan, QStringLiteral("JYYJ")).toDouble(), 0.0);
    QCOMPARE(db::dateFromValue(loanValue(database, k, loan, QStringLiteral("YHRQ"))),
             kToday.addDays(kind == 0 ? 30 : 20));
    QVERIFY(loanValue(database, k, loan, QStringLiteral("YQCS")).isNull());
    QCOMPARE(loanValue(database, k, loan, QStringLiteral("STATE")).toInt(), 0);
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 1);
    QCOMPARE(counter(database, k, item, QStringLiteral("JYCS")), 1);
    // The desk shows the item as it now stands.
    QCOMPARE(d.desk.item().copiesLent, 1);

    // A second copy with a deposit and a chosen date; the other twin's archive is untouched.
    QVERIFY(d.desk.lend(QStringLiteral(" 12.5 "), kToday.addDays(3)).done());
    // Relies on the newest loan being listed last.
    const int second = d.desk.currentLoans().last().id;
    // The deposit text " 12.5 " is trimmed and parsed to 12.5. The chosen date, kToday + 3,
    // replaces the default due date.
    QCOMPARE(loanValue(database, k, second, QStringLiteral("JYYJ")).toDouble(), 12.5);
    QCOMPARE(db::dateFromValue(loanValue(database, k, second, QStringLiteral("YHRQ"))), kToday.addDays(3));
    QCOMPARE(loanValue(database, k, second, QStringLiteral("Code")).toString(),
             QStringLiteral("202403050002"));
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 2);
    // Using 1 - kind selects the other desk, whose loan table must hold no row for this reader.
    QCOMPARE(
        countRows(
            database,
            QStringLiteral("SELECT count(*) FROM %1 WHERE ReaderId = :v").arg(kindOf(1 - kind).loanTable),
            reader),
        0);
  }

  void lendRefused_data() {
    // The columns are: desk kind, copies held (possibly null), lent, reserved, the category's
    // limit (possibly null), loans the reader already has, and the one message expected.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<int>("lent");
    QTest::addColumn<int>("reserved");
    QTest::addColumn<QVariant>("limit");
    QTest::addColumn<int>("loansHeld");
    QTest::addColumn<QString>("message");
    // A null QVariant from none(), the same helper the null-copies row uses.
    const QVariant nullLimit = none();
    forEachEngine([&](const char* engine) {
      // Holding 0 copies and holding a null count both give the all-lent refusal.
      QTest::addRow("%s:no copies", engine)
          << 0 << QVariant(0) << 0 << 0 << QVariant(3) << 0 << "此图书已经全部借出！";
      QTest::addRow("%s:null copies", engine)
          << 0 << none() << 0 << 0 << QVariant(3) << 0 << "此图书已经全部借出！";
      QTest::addRow("%s:all lent, periodical", engine)
          << 1 << QVariant(2) << 2 << 0 << QVariant(3) << 0 << "此期刊已经全部借出！";
      // A null limit with 3 loans held is refused, and the message names 3, so a null limit
      // behaves as 3.
      QTest::addRow("%s:null limit reached", engine)
          << 0 << QVariant(5) << 0 << 0 << nullLimit << 3 << "此读者只能借阅3本图书！";
      // A limit of 0 refuses even a reader with no loans at all.
      QTest::addRow("%s:limit zero", engine)
          << 0 << QVariant(5) << 0 << 0 << QVariant(0) << 0 << "此读者只能借阅0本图书！";
      QTest::addRow("%s:periodical limit", engine)
          << 1 << QVariant(5) << 0 << 0 << QVariant(1) << 1 << "此读者只能借阅1本期刊！";
      // Held 1, lent 1 and limit 0 fail both checks. The copies message appearing shows that the
      // copy check runs before the limit check.
      QTest::addRow("%s:copies checked before the limit", engine)
          << 0 << QVariant(1) << 1 << 0 << QVariant(0) << 0 << "此图书已经全部借出！";
    });
  }
  // Every refusal comes before a number is drawn and writes nothing.
  void lendRefused() {
    QFETCH(int, kind);
    QFETCH(QVariant, held);
    QFETCH(int, lent);
    QFETCH(int, reserved);
    QFETCH(QVariant, limit);
    QFETCH(int, loansHeld);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 30, limit, 1));
    // A separate item carries the reader's existing loans, with its lent count seeded to match, so
    // the item under test keeps its own counts.
    const int other = addItem(database, k, QStringLiteral("O"), QStringLiteral("O"), 9, loansHeld);
    for (int i = 0; i < loansHeld; ++i) addLoan(database, k, other, reader, kToday);
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), held, lent, reserved);
    Desk d(database, kind, QStringLiteral("B1"));
    d.desk.findItemByBarCode(QStringLiteral("X1"));

    // Empty deposit and null date: the refusal must come before either is used.
    const DeskOutcome outcome = d.desk.lend(QString(), QDate());
    QCOMPARE(outcome.kind, DeskOutcome::Kind::Refused);
    QCOMPARE(d.prompts.shown, QStringList{message});
    QVERIFY(d.reloads.isEmpty());
    // A counter of 0 means no number was drawn. The loan list and JYSL must also be exactly as
    // seeded.
    QCOMPARE(numberCounter(database, k.numberSeries), 0);
    QCOMPARE(d.desk.currentLoans().size(), loansHeld);
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), lent);
  }

  void limitCheckedAgainInTheTransaction_data() { addKindRows(); }
  // The list the desk last showed may be old: a loan made elsewhere since still counts.
  void limitCheckedAgainInTheTransaction() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 30, 1, 1));
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 5);
    Desk d(database, kind, QStringLiteral("B1"));
    QVERIFY(d.desk.currentLoans().isEmpty());
    // The loan is added after the desk built its list, which was just checked to be empty. Only a
    // recount inside the lend can see it.
    addLoan(database, k, addItem(database, k, QStringLiteral("O"), QStringLiteral("O"), 5, 1), reader,
            kToday);
    d.desk.findItemByBarCode(QStringLiteral("X1"));

    // With a limit of 1 and the new loan, the lend is refused even though the desk showed no
    // loans.
    QCOMPARE(d.desk.lend(QString(), QDate()).kind, DeskOutcome::Kind::Refused);
    const QString word = kind == 0 ? QStringLiteral("图书") : QStringLiteral("期刊");
    QCOMPARE(d.prompts.shown, QStringList{QStringLiteral("此读者只能借阅1本") + word + QStringLiteral("！")});
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 0);
    // After the refusal, the desk's list includes the loan made elsewhere.
    QCOMPARE(d.desk.currentLoans().size(), 1);
  }

  void givenBackMeanwhile_data() { addKindRows(); }
  // The copy and the loan the desk showed as out were given back elsewhere since: the lend is
  // not refused on what the desk showed.
  void givenBackMeanwhile() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 30, 1, 1));
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 1, 1);
    const int loan = addLoan(database, k, item, reader, kToday);
    Desk d(database, kind, QStringLiteral("B1"));
    QCOMPARE(d.desk.currentLoans().size(), 1);
    d.desk.findItemByBarCode(QStringLiteral("X1"));
    // Closes the loan and zeroes JYSL behind the desk's back. The desk still shows the only copy
    // out and the reader at the limit of 1.
    db::Query(database, QStringLiteral("UPDATE %1 SET STATE = 2 WHERE Id = :id").arg(k.loanTable))
        .bind(QStringLiteral(":id"), loan)
        .exec();
    db::Query(database, QStringLiteral("UPDATE %1 SET JYSL = 0 WHERE ID = :id").arg(k.archiveTable))
        .bind(QStringLiteral(":id"), item)
        .exec();

    // The lend succeeds, so both the copy check and the limit check read current rows. JYSL goes
    // from 0 to 1, and the panel matches it.
    QVERIFY(d.desk.lend(QString(), QDate()).done());
    QCOMPARE(d.prompts.shown, QStringList{QStringLiteral("完成借阅处理！")});
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 1);
    QCOMPARE(d.desk.item().copiesLent, 1);
  }

  void lendWithoutSelection_data() { addKindRows(); }
  // No reader: nothing at all; no item (or an unknown one): the desk asks for one.
  void lendWithoutSelection() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), 1);
    addItem(database, kindOf(kind), QStringLiteral("C1"), QStringLiteral("X1"), 1);
    // No reader has the bar code nobody, so the lend returns Nothing and shows no message at all.
    Desk nobody(database, kind, QStringLiteral("nobody"));
    nobody.desk.findItemByBarCode(QStringLiteral("X1"));
    QCOMPARE(nobody.desk.lend(QString(), QDate()).kind, DeskOutcome::Kind::Nothing);
    QVERIFY(nobody.prompts.shown.isEmpty());

    Desk d(database, kind, QStringLiteral("B1"));
    // A reader with no item selected is Refused with the kind's request to choose one.
    QCOMPARE(d.desk.lend(QString(), QDate()).kind, DeskOutcome::Kind::Refused);
    d.desk.findItemByBarCode(QStringLiteral("unknown"));
    // An unknown bar code leaves no item selected, so the same request is shown a second time. The
    // outcome itself is not checked.
    d.desk.lend(QString(), QDate());
    const QString ask = kind == 0 ? QStringLiteral("请选定图书") : QStringLiteral("请选定期刊");
    QCOMPARE(d.prompts.shown, (QStringList{ask, ask}));
  }

  void reservedQuestion_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("yes");
    forEachEngine([](const char* engine) {
      QTest::addRow("%s:book no", engine) << 0 << false;
      QTest::addRow("%s:book yes", engine) << 0 << true;
      QTest::addRow("%s:periodical no", engine) << 1 << false;
    });
  }
  // Copies held 2, lent 1, reserved 1: the operator decides; No draws no number.
  void reservedQuestion() {
    QFETCH(int, kind);
    QFETCH(bool, yes);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), 1);
    // Held 2, lent 1, reserved 1: with these counts the desk asks the operator instead of refusing
    // or lending outright.
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 2, 1, 1);
    Desk d(database, kind, QStringLiteral("B1"));
    d.desk.findItemByBarCode(QStringLiteral("X1"));
    // Queues the answer the recorded prompts will give to the question.
    d.prompts.answers = {yes};
    const DeskOutcome outcome = d.desk.lend(QString(), QDate());
    const QString question =
        QStringLiteral("提示信息|") + (kind == 0 ? QStringLiteral("此图书已经全部预约，要借出吗？")
                                                 : QStringLiteral("此期刊已经全部预约，要借出吗？"));
    // Only the first shown entry is checked. The question carries the fixed prefix before the
    // kind's wording.
    QCOMPARE(d.prompts.shown.first(), question);
    QCOMPARE(outcome.done(), yes);
    // Answering No draws no number and leaves JYSL at 1. Answering Yes draws one and raises JYSL
    // to 2. YYSL stays 1 either way.
    QCOMPARE(numberCounter(database, k.numberSeries), yes ? 1 : 0);
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), yes ? 2 : 1);
    QCOMPARE(counter(database, k, item, QStringLiteral("YYSL")), 1);
  }

  void staleCounts_data() { testsupport::addEngineRows(); }
  // Counts read at identification may be old: another desk lent the last copy meanwhile.
  void staleCounts() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = circulation::bookLending();
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), 1);
    addReader(database, QStringLiteral("R2"), QStringLiteral("B2"), 1);
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 1);
    // Both desks select the one-copy item before either lends, so each showed it free.
    Desk first(database, 0, QStringLiteral("B1"));
    Desk second(database, 0, QStringLiteral("B2"));
    first.desk.findItemByBarCode(QStringLiteral("X1"));
    second.desk.findItemByBarCode(QStringLiteral("X1"));
    QVERIFY(first.desk.lend(QString(), QDate()).done());
    // The second desk rereads the counts and is refused. The item ends with one TSJYJL row and
    // JYSL 1.
    QCOMPARE(second.desk.lend(QString(), QDate()).kind, DeskOutcome::Kind::Refused);
    QCOMPARE(second.prompts.shown, QStringList{QStringLiteral("此图书已经全部借出！")});
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 1);
    QCOMPARE(countRows(database, QStringLiteral("SELECT count(*) FROM TSJYJL WHERE TSID = :v"), item), 1);
  }

  void lendFailure_data() { testsupport::addEngineRows(); }
  // A statement refused by the database rolls everything back; the number stays used.
  void lendFailure() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = circulation::bookLending();
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), 1);
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 1);
    Desk d(database, 0, QStringLiteral("B1"));
    // Replaces the operator with a long name. The Failed outcome expected below comes from the
    // database refusing a write during the lend.
    d.desk.setContext({QStringLiteral("一个名字长得超过了二十个字的操作员一个名字长得"), 0.1, kToday});
    d.desk.findItemByBarCode(QStringLiteral("X1"));
    const DeskOutcome outcome = d.desk.lend(QString(), QDate());
    QCOMPARE(outcome.kind, DeskOutcome::Kind::Failed);
    QCOMPARE(d.prompts.shown, QStringList{QStringLiteral("借阅处理失败！")});
    // The number counter still reads 1, because the draw is not undone. The counters, the loan
    // list and the transaction depth are all back to zero.
    QCOMPARE(numberCounter(database, k.numberSeries), 1);
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 0);
    QCOMPARE(counter(database, k, item, QStringLiteral("JYCS")), 0);
    QVERIFY(d.desk.currentLoans().isEmpty());
    QCOMPARE(database.transactionDepth(), 0);
  }

  void reloadFailure_data() { testsupport::addEngineRows(); }
  // A reload failing after the commit reports its error beside the success: the loan stands.
  void reloadFailure() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = circulation::bookLending();
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), 1);
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 1);
    Desk d(database, 0, QStringLiteral("B1"));
    // This reloader throws after the commit. The outcome is still done and carries the error text,
    // which is shown after the success message.
    d.desk.setListReloader([](const ListsToReload&) { throw db::DbError(QStringLiteral("连接中断")); });
    d.desk.findItemByBarCode(QStringLiteral("X1"));
    DeskOutcome outcome = d.desk.lend(QString(), QDate());
    QVERIFY(outcome.done());
    QCOMPARE(outcome.reloadError, QStringLiteral("连接中断"));
    QCOMPARE(d.prompts.shown, (QStringList{QStringLiteral("完成借阅处理！"), QStringLiteral("连接中断")}));
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 1);

    d.prompts.shown.clear();
    // A return behaves the same way: success message, then the reload error, with JYSL back to 0.
    outcome = d.desk.returnLoan(d.desk.currentLoans().first().id, QString(), QString());
    QVERIFY(outcome.done());
    QCOMPARE(d.prompts.shown, (QStringList{QStringLiteral("完成图书归还！"), QStringLiteral("连接中断")}));
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 0);
  }

  void renew_data() { addKindRows(); }
  // Renewals up to the category's count (1 when the rule is empty), then refused.
  void renew() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 10, 3, none()));
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 1, 1);
    const int loan = addLoan(database, k, item, reader, kToday.addDays(-2));
    Desk d(database, kind, QStringLiteral("B1"));
    // Proposes a date from the loan's current due date. A loan dated today - 2 gives a proposed
    // date of today + 8.
    d.desk.proposeFromCurrentLoan(d.desk.currentLoans().first().due);
    QCOMPARE(d.desk.renewalDateBox(), kToday.addDays(8));

    // Renewing sets the due date to the proposed date, stamps today and the operator, and sets
    // both YQCS and STATE to 1.
    QVERIFY(d.desk.renew(loan, d.desk.renewalDateBox()).done());
    const QString done = kind == 0 ? QStringLiteral("完成图书续借！") : QStringLiteral("完成期刊续借！");
    QCOMPARE(d.prompts.shown, QStringList{done});
    QCOMPARE(d.reloads, (QList<ListsToReload>{{true, false}}));
    QCOMPARE(db::dateFromValue(loanValue(database, k, loan, QStringLiteral("YHRQ"))), kToday.addDays(8));
    QCOMPARE(db::dateFromValue(loanValue(database, k, loan, QStringLiteral("YQRQ"))), kToday);
    QCOMPARE(loanValue(database, k, loan, QStringLiteral("YQJBR")).toString(), kOperator);
    QCOMPARE(loanValue(database, k, loan, QStringLiteral("YQCS")).toInt(), 1);
    QCOMPARE(loanValue(database, k, loan, QStringLiteral("STATE")).toInt(), 1);

    d.prompts.shown.clear();
    // A second renewal is over the single one allowed. It is refused, leaves YQCS at 1 and draws
    // no number.
    QCOMPARE(d.desk.renew(loan, QDate()).kind, DeskOutcome::Kind::Refused);
    QCOMPARE(d.prompts.shown, QStringList{QStringLiteral("已经超过续借次数！")});
    QCOMPARE(loanValue(database, k, loan, QStringLiteral("YQCS")).toInt(), 1);
    QCOMPARE(numberCounter(database, k.numberSeries), 0);
  }

  void renewDefaultDate_data() { addKindRows(); }
  // A renewal box without a date gives today + 20 on both desks; a second renewal allowed by
  // the category keeps the state at 1.
  void renewDefaultDate() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 10, 3, 2));
    // The category's renewal rule is 2, and the loan is seeded with extra arguments 1 and 1, so
    // one more renewal is still allowed.
    const int loan =
        addLoan(database, k, addItem(database, k, QStringLiteral("C"), QStringLiteral("X"), 1, 1), reader,
                kToday.addDays(5), 1, 1);
    Desk d(database, kind, QStringLiteral("B1"));
    // With a null date, the new due date is today + 20 for both kinds, unlike a lend of kind 0,
    // whose default is 30.
    QVERIFY(d.desk.renew(loan, QDate()).done());
    QCOMPARE(db::dateFromValue(loanValue(database, k, loan, QStringLiteral("YHRQ"))), kToday.addDays(20));
    QCOMPARE(loanValue(database, k, loan, QStringLiteral("YQCS")).toInt(), 2);
    QCOMPARE(loanValue(database, k, loan, QStringLiteral("STATE")).toInt(), 1);
    // Loan id 0 means no loan is selected, so the result is Nothing and no change.
    QCOMPARE(d.desk.renew(0, QDate()).kind, DeskOutcome::Kind::Nothing);
  }

  void panelShowsTheItemAsAnOperationLeftIt_data() { addKindRows(); }
  // The item on the panel shows the counts a closing left it with; another item shown there
  // keeps its own.
  void panelShowsTheItemAsAnOperationLeftIt() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), 1);
    // X1 is held 3 and lent 2, with two loans of its own. X2, held 5 and lent 1, is selected
    // later.
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 3, 2);
    addItem(database, k, QStringLiteral("C2"), QStringLiteral("X2"), 5, 1);
    const int returned = addLoan(database, k, item, reader, kToday.addDays(-3));
    const int lost = addLoan(database, k, item, reader, kToday.addDays(1));
    Desk d(database, kind, QStringLiteral("B1"));
    d.desk.findItemByBarCode(QStringLiteral("X1"));
    // The return takes the panel's lent count from 2 to 1.
    QVERIFY(d.desk.returnLoan(returned, QString(), QString()).done());
    QCOMPARE(d.desk.item().copiesLent, 1);
    // The loss takes held from 3 to 2 and lent from 1 to 0 on the panel.
    QVERIFY(d.desk.reportLost(lost, QString()).done());
    QCOMPARE(d.desk.item().copiesHeld, 2);
    QCOMPARE(d.desk.item().copiesLent, 0);
    // The panel now shows X2. Recording X1's lost loan as found puts X1's KCZL back to 3, but the
    // panel keeps X2's own 5 and 1.
    d.desk.findItemByBarCode(QStringLiteral("X2"));
    QVERIFY(d.desk.recordFound(lost, QString(), QString()).done());
    QCOMPARE(counter(database, k, item, QStringLiteral("KCZL")), 3);
    QCOMPARE(d.desk.item().copiesHeld, 5);
    QCOMPARE(d.desk.item().copiesLent, 1);
  }

  void closing_data() { addKindRows(); }
  // Return, loss and found: rows, counters, amounts, lists, messages; only the desk's archive.
  void closing() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const auto& other = kindOf(1 - kind);
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), 1);
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 3, 2);
    const int twin = addItem(database, other, QStringLiteral("C1"), QStringLiteral("X1"), 3, 2);
    const int returned = addLoan(database, k, item, reader, kToday.addDays(-3));
    const int lost = addLoan(database, k, item, reader, kToday.addDays(1));
    Desk d(database, kind, QStringLiteral("B1"));
    const QString word = kind == 0 ? QStringLiteral("图书") : QStringLiteral("期刊");

    // The first amount, 0.3, is stored in CQFK. The second, abc, cannot be parsed and becomes SHPC
    // 0.0. A return lowers JYSL but leaves KCZL at 3.
    QVERIFY(d.desk.returnLoan(returned, QStringLiteral("0.3"), QStringLiteral("abc")).done());
    QCOMPARE(loanValue(database, k, returned, QStringLiteral("STATE")).toInt(), 2);
    QCOMPARE(loanValue(database, k, returned, QStringLiteral("CQFK")).toDouble(), 0.3);
    QCOMPARE(loanValue(database, k, returned, QStringLiteral("SHPC")).toDouble(), 0.0);
    QCOMPARE(db::dateFromValue(loanValue(database, k, returned, QStringLiteral("GHRQ"))), kToday);
    QCOMPARE(loanValue(database, k, returned, QStringLiteral("GHJBR")).toString(), kOperator);
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 1);
    QCOMPARE(counter(database, k, item, QStringLiteral("KCZL")), 3);

    // A loss stores the amount as given, even a negative one. It leaves CQFK null and lowers both
    // JYSL and KCZL.
    QVERIFY(d.desk.reportLost(lost, QStringLiteral("-5")).done());
    QCOMPARE(loanValue(database, k, lost, QStringLiteral("STATE")).toInt(), 3);
    QCOMPARE(loanValue(database, k, lost, QStringLiteral("SHPC")).toDouble(), -5.0);
    QVERIFY(loanValue(database, k, lost, QStringLiteral("CQFK")).isNull());
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 0);
    QCOMPARE(counter(database, k, item, QStringLiteral("KCZL")), 2);
    QVERIFY(d.desk.currentLoans().isEmpty());
    QCOMPARE(d.desk.lostItems().size(), 1);

    // Nothing current: return and loss do nothing; found works on the lost list.
    QCOMPARE(d.desk.returnLoan(0, QString(), QString()).kind, DeskOutcome::Kind::Nothing);
    // Found with empty amounts writes 0.0 to both amount columns. It raises KCZL back to 3, leaves
    // JYSL at 0 and empties the lost list.
    QVERIFY(d.desk.recordFound(lost, QString(), QString()).done());
    QCOMPARE(loanValue(database, k, lost, QStringLiteral("STATE")).toInt(), 4);
    QCOMPARE(loanValue(database, k, lost, QStringLiteral("SHPC")).toDouble(), 0.0);
    QCOMPARE(loanValue(database, k, lost, QStringLiteral("CQFK")).toDouble(), 0.0);
    QCOMPARE(counter(database, k, item, QStringLiteral("KCZL")), 3);
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 0);
    QVERIFY(d.desk.lostItems().isEmpty());

    QCOMPARE(d.prompts.shown, (QStringList{QStringLiteral("完成") + word + QStringLiteral("归还！"),
                                           QStringLiteral("完成") + word + QStringLiteral("报失！"),
                                           QStringLiteral("完成") + word + QStringLiteral("找回处理！")}));
    // A return requests the first list, a loss requests both, and found requests only the second.
    QCOMPARE(d.reloads, (QList<ListsToReload>{{true, false}, {true, true}, {false, true}}));
    // The other kind's item with the same codes keeps its 2 and 3, so each desk writes only its
    // own archive.
    QCOMPARE(counter(database, other, twin, QStringLiteral("JYSL")), 2);
    QCOMPARE(counter(database, other, twin, QStringLiteral("KCZL")), 3);
  }

  void staleLoan_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("operation");  // 0 return, 1 loss, 2 renewal, 3 found
    QTest::addColumn<QString>("message");
    forEachEngine([](const char* engine) {
      QTest::addRow("%s:return", engine) << 0 << 0 << QStringLiteral("图书归还处理失败！");
      QTest::addRow("%s:loss", engine) << 0 << 1 << QStringLiteral("图书报失处理失败！");
      QTest::addRow("%s:renewal", engine) << 0 << 2 << QStringLiteral("图书续借处理失败！");
      QTest::addRow("%s:found", engine) << 0 << 3 << QStringLiteral("图书找回处理失败！");
      QTest::addRow("%s:periodical return", engine) << 1 << 0 << QStringLiteral("期刊归还处理失败！");
      QTest::addRow("%s:periodical loss", engine) << 1 << 1 << QStringLiteral("期刊报失处理失败！");
      QTest::addRow("%s:periodical renewal", engine) << 1 << 2 << QStringLiteral("期刊续借处理失败！");
      QTest::addRow("%s:periodical found", engine) << 1 << 3 << QStringLiteral("期刊找回处理失败！");
    });
  }
  // A row closed meanwhile (by another desk, or shown stale) changes nothing the second time;
  // the desk says it failed and reloads the list.
  void staleLoan() {
    QFETCH(int, kind);
    QFETCH(int, operation);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 10, 3, 5));
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 3, 1);
    // For found, operation 3, the loan starts with STATE 3 so that the first desk can act on it.
    const int loan = addLoan(database, k, item, reader, kToday, operation == 3 ? 3 : 0);
    Desk first(database, kind, QStringLiteral("B1"));
    // Both desks are built before either acts, so the second still lists the loan as open.
    Desk second(database, kind, QStringLiteral("B1"));
    const auto run = [&](Desk& d) {
      switch (operation) {
        case 0:
          return d.desk.returnLoan(loan, QString(), QString());
        case 1:
          return d.desk.reportLost(loan, QString());
        case 2:
          return d.desk.renew(loan, QDate());
        default:
          return d.desk.recordFound(loan, QString(), QString());
      }
    };
    QVERIFY(run(first).done());
    // The counters after the first run are the baseline that the failing second run must leave
    // unchanged.
    const int lent = counter(database, k, item, QStringLiteral("JYSL"));
    const int held = counter(database, k, item, QStringLiteral("KCZL"));
    // A renewal closes nothing: the second one is refused by the loan's state once returned.
    if (operation == 2) first.desk.returnLoan(loan, QString(), QString());
    const QVariant state = loanValue(database, k, loan, QStringLiteral("STATE"));

    // The second desk gets Failed and the kind's failure message and requests a reload. STATE and
    // KCZL stay as the first desk left them.
    const DeskOutcome outcome = run(second);
    QCOMPARE(outcome.kind, DeskOutcome::Kind::Failed);
    QCOMPARE(second.prompts.shown, QStringList{message});
    QVERIFY(!second.reloads.isEmpty());
    QCOMPARE(loanValue(database, k, loan, QStringLiteral("STATE")), state);
    QCOMPARE(counter(database, k, item, QStringLiteral("KCZL")), held);
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), operation == 2 ? 0 : lent);
  }

  void otherReadersLoan_data() { testsupport::addEngineRows(); }
  // A loan id that is not the identified reader's is not touched.
  void otherReadersLoan() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto& k = circulation::bookLending();
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), 1);
    const int stranger = addReader(database, QStringLiteral("R2"), QStringLiteral("B2"), 1);
    const int item = addItem(database, k, QStringLiteral("C1"), QStringLiteral("X1"), 1, 1);
    const int loan = addLoan(database, k, item, stranger, kToday);
    Desk d(database, 0, QStringLiteral("B1"));
    // The loan belongs to another reader, so returning it fails and leaves STATE 0 and JYSL 1.
    QCOMPARE(d.desk.returnLoan(loan, QString(), QString()).kind, DeskOutcome::Kind::Failed);
    QCOMPARE(loanValue(database, k, loan, QStringLiteral("STATE")).toInt(), 0);
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 1);
  }
};

// Runs the tests with a non-GUI application object, since no widgets are involved.
QTEST_GUILESS_MAIN(TestDeskOperations)
#include "tst_deskoperations.moc"
