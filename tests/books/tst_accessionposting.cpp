/*
 * Checks accession posting through the accession window's document list, against the sqlite and
 * the postgres engine. Each case builds its rows with the AccessionFixture helpers and opens a
 * Vouchers list over the month before `today`. It then picks a voucher, posts or unposts it with
 * an AccessionPosting and reads the tables back. Answers stands in for the operator's yes/no
 * question and counts how often it is asked. Subclasses of AccessionPosting and PostingQuestions,
 * a second connection from fixture.openAnother() and CommitHeldBack let another workstation act in
 * the middle of a posting. The expected results show a posting or reversal either changing the
 * book (TSDA), the voucher (TSRK) and its order (TSDG) together, or leaving all three as they
 * were.
 */
#include <QTest>

#include "AccessionFixture.h"
#include "books/accession/AccessionPosting.h"
#include "books/accession/BookAccessions.h"
#include "documents/DocumentList.h"
#include "platform/db/Query.h"
#include "support/CommitHeldBack.h"
#include "support/TestDatabase.h"

using books::AccessionPosting;
using books::BookAccessions;
using bookstest::accessionState;
using bookstest::addBook;
using bookstest::addClass;
using bookstest::bookCount;
using bookstest::orderStateAndReceived;
using db::Query;
using documents::DocumentList;

namespace {

// Fixed dates keep the expected RKRQ and the list's range independent of the day the tests run.
const QDate today(2026, 3, 15);
const QDate monthAgo(2026, 2, 15);

// The accession window's list with the voucher `number` current.
class Vouchers {
 public:
  // The list is opened over monthAgo to today, and the fixtures date their vouchers `today`, the
  // end of that range.
  explicit Vouchers(const db::Database& database) : list(database, BookAccessions::accessionWindow()) {
    list.open(monthAgo, today);
  }
  // Scans every row and makes the last row with this number current; with no match the current row
  // is left as it was.
  void choose(const QString& number) {
    for (int row = 0; row < list.rows().rowCount(); ++row)
      if (list.value(row, QStringLiteral("DJBH")).toString() == number) list.rows().setCurrentRow(row);
  }
  documents::DocumentList list;
};

// Answers the question about an existing book and counts how often it was asked.
struct Answers : documents::PostingQuestions {
  // Answers yes unless told otherwise.
  explicit Answers(bool answer = true) : yes(answer) {}
  bool askYesNo(const QString&) override {
    ++asked;
    return yes;
  }
  // Returns a plain AccessionPosting; the answers reach the posting only through the second
  // argument of post.
  AccessionPosting posting() { return {}; }
  bool yes;
  int asked = 0;
};

}  // namespace

class AccessionPostingTest : public QObject {
  Q_OBJECT

 private slots:
  // A new barcode becomes one book described by the voucher; an empty quantity gives a book
  // without copies. Nothing is asked.
  void newBarcodeBecomesOneBook_data() {
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<int>("copies");
    // Each case appears once per engine, with the row name prefixed by the engine.
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":four") << QVariant(4) << 4;
      QTest::newRow(QByteArray(engine) + ":empty") << QVariant() << 0;
    }
  }
  void newBarcodeBecomesOneBook() {
    QFETCH(QVariant, quantity);
    QFETCH(int, copies);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int typeId = addClass(database);
    bookstest::addAccession(database, QStringLiteral("1"), typeId, today,
                            {{QStringLiteral("RKSL"), quantity}});
    Vouchers vouchers(database);
    Answers answers;
    AccessionPosting posting = answers.posting();
    QCOMPARE(vouchers.list.post(posting, &answers).message, QStringLiteral("登帐成功！"));
    QCOMPARE(answers.asked, 0);
    QCOMPARE(bookCount(database), 1);
    Query book(database,
               QStringLiteral("SELECT KCZL, JYSL, YYSL, JYCS, STATE, TSJG, TypeId, Name, CFWZ, CBRQ, "
                              "RKRQ FROM TSDA"));
    book.exec();
    QVERIFY(book.next());
    QCOMPARE(book.value(0).toInt(), copies);
    for (int counter = 1; counter <= 4; ++counter) {
      // JYSL, YYSL, JYCS and STATE must be written as 0, not left NULL.
      QVERIFY(!book.value(counter).isNull());
      QCOMPARE(book.value(counter).toInt(), 0);
    }
    QCOMPARE(book.value(5).toDouble(), 12.3);
    QCOMPARE(book.value(6).toInt(), typeId);
    QCOMPARE(book.value(7).toString(), QStringLiteral("新书"));
    QCOMPARE(book.value(8).toString(), QStringLiteral("一号书架"));
    // The fixture voucher has no CBRQ, so the new book gets none either.
    QVERIFY(book.value(9).isNull());
    QCOMPARE(book.value(10).toDate(), today);
    // A posted voucher has State 1; an open one has 0.
    QCOMPARE(accessionState(database, QStringLiteral("1")), 1);
  }

  // A barcode already in the archive (twice here): Yes adds the copies to every book of it,
  // No stops silently with the voucher saved and open.
  void existingBarcodeAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":yes") << true;
      QTest::newRow(QByteArray(engine) + ":no") << false;
    }
  }
  void existingBarcodeAsksFirst() {
    QFETCH(bool, yes);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Two books share barcode B1, with 2 and 3 copies. Yes adds the voucher's 4 to each:
    // (2+4)+(3+4)=13. No leaves 2+3=5.
    addBook(database, QStringLiteral("B1"), 2);
    addBook(database, QStringLiteral("B1"), 3);
    bookstest::addAccession(database, QStringLiteral("1"), addClass(database), today);
    Vouchers vouchers(database);
    // An unsaved edit; the check on GYCS below shows it reaches TSRK even when the answer is No.
    QVERIFY(vouchers.list.rows().setValue(0, QStringLiteral("GYCS"), QStringLiteral("书店")));
    Answers answers(yes);
    AccessionPosting posting = answers.posting();
    const documents::DocumentList::PostingResult result = vouchers.list.post(posting, &answers);
    QCOMPARE(answers.asked, 1);
    // No ends with an empty message, with nothing reported.
    QCOMPARE(result.message, yes ? QStringLiteral("登帐成功！") : QString());
    QCOMPARE(bookstest::accessionCopiesOf(database, QStringLiteral("B1")), yes ? 13 : 5);
    QCOMPARE(bookCount(database), 2);
    // Both old books keep their name, so an existing book is not renamed after the voucher.
    QCOMPARE(Query(database, QStringLiteral("SELECT count(*) FROM TSDA WHERE Name=?"))
                 .add(QStringLiteral("旧书"))
                 .scalar()
                 .toInt(),
             2);
    QCOMPARE(accessionState(database, QStringLiteral("1")), yes ? 1 : 0);
    QCOMPARE(Query(database, QStringLiteral("SELECT GYCS FROM TSRK WHERE DJBH='1'")).scalar().toString(),
             QStringLiteral("书店"));
  }

  // Order of 10: 4 arrive (部分执行), then 6 (执行完成); reversing the 6 and then the 4 brings
  // the order back to 未执行 and the book to no copies, the book staying. A terminated order
  // follows the counts all the same.
  void orderFollowsTheReceivedCopies_data() {
    QTest::addColumn<int>("startState");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::newRow(QByteArray(engine) + ":open order") << 0;
      QTest::newRow(QByteArray(engine) + ":terminated order") << 3;
    }
  }
  void orderFollowsTheReceivedCopies() {
    QFETCH(int, startState);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int typeId = addClass(database);
    // Order D1 of 10 copies with none received yet; startState 3 is the terminated case.
    bookstest::addOrder(database, QStringLiteral("D1"), 10, 0, startState, monthAgo);
    bookstest::addAccession(database, QStringLiteral("1"), typeId, today,
                            {{QStringLiteral("DDBH"), QStringLiteral(" D1 ")}});
    bookstest::addAccession(database, QStringLiteral("2"), typeId, today,
                            {{QStringLiteral("DDBH"), QStringLiteral("D1")}, {QStringLiteral("RKSL"), 6}});
    Vouchers vouchers(database);
    Answers answers;
    AccessionPosting posting = answers.posting();
    const QString order = QStringLiteral("D1");

    vouchers.choose(QStringLiteral("1"));
    QCOMPARE(vouchers.list.post(posting, &answers).message, QStringLiteral("登帐成功！"));
    QCOMPARE(orderStateAndReceived(database, order), qMakePair(1, 4));
    vouchers.choose(QStringLiteral("2"));
    QCOMPARE(vouchers.list.post(posting, &answers).message, QStringLiteral("登帐成功！"));
    // 4+6 reaches the 10 ordered, so the state goes from 1 to 2.
    QCOMPARE(orderStateAndReceived(database, order), qMakePair(2, 10));
    QCOMPARE(bookstest::accessionCopiesOf(database, QStringLiteral("B1")), 10);

    // Voucher 2 is still current, so it is reversed first and the order drops back to 4 received.
    QCOMPARE(vouchers.list.unpost(posting).message, QStringLiteral("反登帐成功！"));
    QCOMPARE(orderStateAndReceived(database, order), qMakePair(1, 4));
    vouchers.choose(QStringLiteral("1"));
    QCOMPARE(vouchers.list.unpost(posting).message, QStringLiteral("反登帐成功！"));
    QCOMPARE(orderStateAndReceived(database, order), qMakePair(0, 0));
    // After both reversals the book remains, with 0 copies.
    QCOMPARE(bookCount(database), 1);
    QCOMPARE(bookstest::accessionCopiesOf(database, QStringLiteral("B1")), 0);
    QCOMPARE(accessionState(database, QStringLiteral("1")), 0);
  }

  void postingRefusals_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");
    for (const char* engine : {"sqlite", "postgres"}) {
      // Returns the new row by reference so the << below fill its columns.
      const auto row = [engine](const char* name) -> QTestData& {
        return QTest::newRow(QByteArray(engine) + ':' + name);
      };
      row("no barcode") << "BarCode" << QVariant() << "没有设定条码，不可登帐！";
      row("negative quantity") << "RKSL" << QVariant(-3) << "入库数量不能为负数，不可登帐！";
      row("no class") << "TypeId" << QVariant() << "没有设定图书分类，不可登帐！";
      // A TypeId of 0, as copied from an order with no class, counts as no class at all.
      row("class 0 from an order without one") << "TypeId" << QVariant(0) << "没有设定图书分类，不可登帐！";
    }
  }
  void postingRefusals() {
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // The voucher is linked to an order, so each refusal also shows the order untouched.
    bookstest::addOrder(database, QStringLiteral("D1"), 10, 0, 0, monthAgo);
    bookstest::addAccession(database, QStringLiteral("1"), addClass(database), today,
                            {{QStringLiteral("DDBH"), QStringLiteral("D1")}, {field, value}});
    Vouchers vouchers(database);
    Answers answers;
    AccessionPosting posting = answers.posting();
    QCOMPARE(vouchers.list.post(posting, &answers).message, message);
    QCOMPARE(bookCount(database), 0);
    QCOMPARE(accessionState(database, QStringLiteral("1")), 0);
    QCOMPARE(orderStateAndReceived(database, QStringLiteral("D1")), qMakePair(0, 0));
  }

  // The reversal of 4 copies is refused when the book is gone or would keep fewer copies
  // than it has on loan; nothing changes.
  void reversalRefusals_data() {
    QTest::addColumn<int>("books");
    QTest::addColumn<int>("onLoan");
    QTest::addColumn<QString>("message");
    for (const char* engine : {"sqlite", "postgres"}) {
      const auto row = [engine](const char* name) -> QTestData& {
        return QTest::newRow(QByteArray(engine) + ':' + name);
      };
      row("book gone") << 0 << 0 << "该图书不存在，不可反登帐！";
      row("copies on loan") << 1 << 3 << "库存数量将少于借出数量，不可反登帐！";
      row("all copies back on the shelf") << 1 << 2 << "反登帐成功！";
    }
  }
  void reversalRefusals() {
    QFETCH(int, books);
    QFETCH(int, onLoan);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Book B1 with 6 copies is present unless `books` is 0. The voucher is already posted (State
    // 1) with 4 copies, so a reversal leaves 6-4=2. With 3 on loan, 2<3 and it is refused; with 2
    // on loan it goes through.
    if (books > 0) addBook(database, QStringLiteral("B1"), 6, onLoan);
    bookstest::addAccession(database, QStringLiteral("1"), addClass(database), today,
                            {{QStringLiteral("State"), 1}});
    Vouchers vouchers(database);
    Answers answers;
    AccessionPosting posting = answers.posting();
    const documents::DocumentList::PostingResult result = vouchers.list.unpost(posting);
    QCOMPARE(result.message, message);
    if (books > 0)
      QCOMPARE(bookstest::accessionCopiesOf(database, QStringLiteral("B1")), result.done ? 2 : 6);
    QCOMPARE(accessionState(database, QStringLiteral("1")), result.done ? 0 : 1);
  }

  // Two workstations post the same voucher: one succeeds, the other fails; the copies and
  // the order grew once.
  void twoWorkstationsPostTheSameVoucher_data() { testsupport::addEngineRows(); }
  void twoWorkstationsPostTheSameVoucher() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addBook(database, QStringLiteral("B1"), 2);
    bookstest::addOrder(database, QStringLiteral("D1"), 10, 0, 0, monthAgo);
    bookstest::addAccession(database, QStringLiteral("1"), addClass(database), today,
                            {{QStringLiteral("DDBH"), QStringLiteral("D1")}});
    // Both lists load voucher 1 as open before either posts, so `there` works from a stale row.
    Vouchers here(database);
    Vouchers there(fixture.openAnother());
    Answers answers;
    AccessionPosting posting = answers.posting();
    QCOMPARE(here.list.post(posting, &answers).message, QStringLiteral("登帐成功！"));
    // The second post finds the voucher already changed, is refused and reloads the list.
    QCOMPARE(there.list.post(posting, &answers).message,
             QStringLiteral("该单据已被其他工作站修改，已重新读取！"));
    QCOMPARE(there.list.currentState(), 0);
    // 2+4=6: the copies and the order grew once, not twice.
    QCOMPARE(bookstest::accessionCopiesOf(database, QStringLiteral("B1")), 6);
    QCOMPARE(orderStateAndReceived(database, QStringLiteral("D1")), qMakePair(1, 4));
  }

  // Two vouchers of one new barcode posted at once: the second finds the book the first made
  // after its look-up, and fails whole. One book, with the first voucher's copies.
  void twoWorkstationsPostTheSameNewBarcode_data() { testsupport::addEngineRows(); }
  void twoWorkstationsPostTheSameNewBarcode() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int typeId = addClass(database);
    bookstest::addOrder(database, QStringLiteral("D1"), 10, 0, 0, monthAgo);
    bookstest::addAccession(database, QStringLiteral("1"), typeId, today);
    bookstest::addAccession(database, QStringLiteral("2"), typeId, today,
                            {{QStringLiteral("RKSL"), 5}, {QStringLiteral("DDBH"), QStringLiteral("D1")}});
    Vouchers here(database);
    here.choose(QStringLiteral("1"));
    Vouchers there(fixture.openAnother());
    there.choose(QStringLiteral("2"));
    Answers answers;
    AccessionPosting posting = answers.posting();

    // The other workstation's posting runs between this one's look-up and its transaction.
    class PostedMeanwhile : public AccessionPosting {
     public:
      PostedMeanwhile(Vouchers& other, AccessionPosting& otherPosting)
          : other_(other), otherPosting_(otherPosting) {}
      std::optional<QString> refusePosting(const documents::DocumentList& list, int row) override {
        const std::optional<QString> refusal = AccessionPosting::refusePosting(list, row);
        result = other_.list.post(otherPosting_);
        return refusal;
      }
      documents::DocumentList::PostingResult result;

     private:
      Vouchers& other_;
      AccessionPosting& otherPosting_;
    } late(here, posting);

    // Voucher 2 (5 copies, order D1) fails whole, so its book, its state and the order stay as
    // they were.
    QCOMPARE(there.list.post(late).message, QStringLiteral("登帐失败！"));
    QCOMPARE(late.result.message, QStringLiteral("登帐成功！"));
    QCOMPARE(bookCount(database), 1);
    // Only voucher 1's 4 copies; voucher 1 has no order link, so D1 stays at (0, 0).
    QCOMPARE(bookstest::accessionCopiesOf(database, QStringLiteral("B1")), 4);
    QCOMPARE(accessionState(database, QStringLiteral("2")), 0);
    QCOMPARE(orderStateAndReceived(database, QStringLiteral("D1")), qMakePair(0, 0));
  }

  // Two workstations post the same new barcode typed in two letter cases at the same moment,
  // the second while the first's commit is held back: one book; the second fails.
  void sameNewBarcodeInTwoLetterCasesAtOnce_data() { testsupport::addEngineRows(); }
  void sameNewBarcodeInTwoLetterCasesAtOnce() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const int typeId = addClass(database);
    bookstest::addAccession(database, QStringLiteral("1"), typeId, today,
                            {{QStringLiteral("BarCode"), QStringLiteral("BN9")}});
    bookstest::addAccession(
        database, QStringLiteral("2"), typeId, today,
        {{QStringLiteral("BarCode"), QStringLiteral("bn9")}, {QStringLiteral("RKSL"), 3}});
    Vouchers here(database);
    here.choose(QStringLiteral("1"));
    QString second;
    // The callback posts voucher 2 on the connection CommitHeldBack passes in and keeps its
    // message in `second` for the check after wait().
    testsupport::CommitHeldBack there(fixture, database, [&second](const db::Database& connection) {
      Vouchers vouchers(connection);
      vouchers.choose(QStringLiteral("2"));
      AccessionPosting posting;
      second = vouchers.list.post(posting).message;
    });
    AccessionPosting posting;
    QCOMPARE(here.list.post(posting).message, QStringLiteral("登帐成功！"));
    QVERIFY(there.wait());
    QCOMPARE(second, QStringLiteral("登帐失败！"));
    QCOMPARE(bookCount(database), 1);
    // 4 is voucher 1's quantity; voucher 2's 3 copies were not added.
    QCOMPARE(bookstest::accessionCopiesOf(database, QStringLiteral("bn9")), 4);
    QCOMPARE(accessionState(database, QStringLiteral("2")), 0);
  }

  // The book goes away while the operator answers the question: the posting fails whole.
  void bookGoneDuringTheQuestionFailsThePosting_data() { testsupport::addEngineRows(); }
  void bookGoneDuringTheQuestionFailsThePosting() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addBook(database, QStringLiteral("B1"), 2);
    bookstest::addOrder(database, QStringLiteral("D1"), 10, 0, 0, monthAgo);
    bookstest::addAccession(database, QStringLiteral("1"), addClass(database), today,
                            {{QStringLiteral("DDBH"), QStringLiteral("D1")}});
    Vouchers vouchers(database);
    const db::Database elsewhere = fixture.openAnother();
    // While the question is asked, every book is deleted through the other connection, then the
    // answer is yes.
    struct DeletedWhileAsked : documents::PostingQuestions {
      explicit DeletedWhileAsked(const db::Database& other) : elsewhere(other) {}
      bool askYesNo(const QString&) override {
        Query(elsewhere, QStringLiteral("DELETE FROM TSDA")).exec();
        return true;
      }
      db::Database elsewhere;
    } answers(elsewhere);
    AccessionPosting posting;
    QCOMPARE(vouchers.list.post(posting, &answers).message, QStringLiteral("登帐失败！"));
    // The delete from the other connection stands, and the failed posting adds no book in its
    // place.
    QCOMPARE(bookCount(database), 0);
    QCOMPARE(accessionState(database, QStringLiteral("1")), 0);
    // The list still shows the voucher as open after the failure.
    QCOMPARE(vouchers.list.currentState(), 0);
    QCOMPARE(orderStateAndReceived(database, QStringLiteral("D1")), qMakePair(0, 0));
  }

  // The copy from an order: its outstanding copies, none when more arrived than ordered;
  // empty numbers become 0, an empty date stays empty.
  void copyFromAnOrder_data() {
    QTest::addColumn<QVariant>("ordered");
    QTest::addColumn<QVariant>("received");
    QTest::addColumn<int>("quantity");
    // Quantity is ordered minus received: 10-4=6; an empty received counts as 0, giving 10; 3-5
    // would be -2 and becomes 0; an empty ordered counts as 0, and 0-2 becomes 0.
    QTest::newRow("10 ordered, 4 received") << QVariant(10) << QVariant(4) << 6;
    QTest::newRow("none received yet") << QVariant(10) << QVariant() << 10;
    QTest::newRow("more received than ordered") << QVariant(3) << QVariant(5) << 0;
    QTest::newRow("no quantity ordered") << QVariant() << QVariant(2) << 0;
  }
  void copyFromAnOrder() {
    QFETCH(QVariant, ordered);
    QFETCH(QVariant, received);
    QFETCH(int, quantity);
    const QVariantHash order = {{QStringLiteral("DGBH"), QStringLiteral("D1")},
                                {QStringLiteral("LXRM"), QStringLiteral("书店")},
                                {QStringLiteral("Name"), QStringLiteral("新书")},
                                {QStringLiteral("TSJG"), 12.5},
                                {QStringLiteral("DGSL"), ordered},
                                {QStringLiteral("WCSL"), received}};
    const QVariantHash voucher =
        BookAccessions::fromOrder([&order](const QString& field) { return order.value(field); });
    QCOMPARE(voucher.value(QStringLiteral("RKSL")).toInt(), quantity);
    QCOMPARE(voucher.value(QStringLiteral("DDBH")).toString(), QStringLiteral("D1"));
    QCOMPARE(voucher.value(QStringLiteral("GYCS")).toString(), QStringLiteral("书店"));
    QCOMPARE(voucher.value(QStringLiteral("Name")).toString(), QStringLiteral("新书"));
    QCOMPARE(voucher.value(QStringLiteral("TSJG")).toDouble(), 12.5);
    // TSCB and TypeId are filled with 0, not left empty.
    QCOMPARE(voucher.value(QStringLiteral("TSCB")), QVariant(0));
    QCOMPARE(voucher.value(QStringLiteral("TypeId")), QVariant(0));
    // CBRQ is present as a key but holds a null value.
    QVERIFY(voucher.contains(QStringLiteral("CBRQ")));
    QVERIFY(voucher.value(QStringLiteral("CBRQ")).isNull());
    // No storage place and no voucher number come from the order.
    QVERIFY(!voucher.contains(QStringLiteral("CFWZ")));
    QVERIFY(!voucher.contains(QStringLiteral("DJBH")));
  }
};

QTEST_GUILESS_MAIN(AccessionPostingTest)
#include "tst_accessionposting.moc"
