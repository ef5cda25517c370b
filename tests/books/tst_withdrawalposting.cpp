/*
 * Tests posting (登帐) and reversing (反登帐) book withdrawal vouchers without any window. Each test
 * seeds a TSZX voucher numbered 1 against a TSDA book from addBook and lists it with a
 * DocumentList over the past month. It then posts the voucher through a WithdrawalPosting bound to
 * BookWithdrawals' kind. After each step, the copies are read back with accessionCopiesOf and the
 * voucher's state with withdrawalState. Further tests cover two connections posting one voucher, a
 * loan landing between the check and the write, and the look-up and id-keyed book list of
 * WithdrawalItems.
 */
#include <QTest>

#include "AccessionFixture.h"
#include "books/withdrawal/BookWithdrawals.h"
#include "documents/DocumentList.h"
#include "documents/withdrawal/WithdrawalItems.h"
#include "documents/withdrawal/WithdrawalPosting.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using books::BookWithdrawals;
using bookstest::accessionCopiesOf;
using bookstest::addBook;
using db::Query;
using documents::WithdrawalItems;

namespace {

// Vouchers carry today, and the list opens from monthAgo to today, so each seeded voucher is in
// the list.
const QDate today(2026, 3, 15);
const QDate monthAgo(2026, 2, 15);

// Looks up a book's Id by its barcode, for seeding vouchers.
QVariant bookId(const db::Database& database, const QString& barcode) {
  return Query(database, QStringLiteral("SELECT Id FROM TSDA WHERE BarCode=?")).add(barcode).scalar();
}

// An open voucher "1" withdrawing `quantity` copies of `book`.
void addWithdrawal(const db::Database& database, const QVariant& book, const QVariant& quantity,
                   int state = 0) {
  // Every voucher is numbered 1, and withdrawalState relies on that. The tests assert state 0 for
  // an open voucher and 1 for a posted one.
  Query(database, QStringLiteral("INSERT INTO TSZX (DJBH, TSId, ZXSL, ZXYY, JSRM, ZXRQ, State) "
                                 "VALUES ('1', ?, ?, '破损', '张三', ?, ?)"))
      .add(book)
      .add(quantity)
      .add(today)
      .add(state)
      .exec();
}

int withdrawalState(const db::Database& database) {
  return Query(database, QStringLiteral("SELECT State FROM TSZX WHERE DJBH='1'")).scalar().toInt();
}

// The posting of book withdrawals.
struct WithdrawalPosting : documents::WithdrawalPosting {
  // Binds the documents-level posting to book withdrawals, so tests can build it with no
  // arguments. LentMeanwhile derives from it.
  WithdrawalPosting() : documents::WithdrawalPosting(BookWithdrawals::kind()) {}
};

struct Vouchers {
  // Opens the list straight away, so it already holds the voucher when a test posts.
  explicit Vouchers(const db::Database& database) : list(database, BookWithdrawals::kind().windowKind()) {
    list.open(monthAgo, today);
  }
  documents::DocumentList list;
};

}  // namespace

class WithdrawalPostingTest : public QObject {
  Q_OBJECT

 private slots:
  // Posting then reversing leaves the copies as they were; an empty quantity moves none.
  void postingThenReversingRestoresTheCopies_data() {
    // quantity is the voucher's quantity, and afterPosting is the copies expected after posting.
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<int>("afterPosting");
    for (const char* engine : {"sqlite", "postgres"}) {
      // The book has 6 copies with 2 on loan. A quantity of 3 leaves 3. All 4 copies not on loan
      // leave 2. An empty quantity leaves all 6.
      QTest::newRow(QByteArray(engine) + ":three") << QVariant(3) << 3;
      QTest::newRow(QByteArray(engine) + ":all not on loan") << QVariant(4) << 2;
      QTest::newRow(QByteArray(engine) + ":empty") << QVariant() << 6;
    }
  }
  void postingThenReversingRestoresTheCopies() {
    QFETCH(QVariant, quantity);
    QFETCH(int, afterPosting);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addBook(database, QStringLiteral("B1"), 6, 2);
    addWithdrawal(database, bookId(database, QStringLiteral("B1")), quantity);
    Vouchers vouchers(database);
    WithdrawalPosting posting;
    // The first post succeeds and sets the voucher to 1. The second post is refused by its
    // message.
    QCOMPARE(vouchers.list.post(posting).message, QStringLiteral("登帐成功！"));
    QCOMPARE(accessionCopiesOf(database, QStringLiteral("B1")), afterPosting);
    QCOMPARE(withdrawalState(database), 1);
    QCOMPARE(vouchers.list.post(posting).message, QStringLiteral("单据已登帐，不可再次登帐！"));
    // Reversing returns the copies to 6 and the voucher to 0, for every quantity row.
    QCOMPARE(vouchers.list.unpost(posting).message, QStringLiteral("反登帐成功！"));
    QCOMPARE(accessionCopiesOf(database, QStringLiteral("B1")), 6);
    QCOMPARE(withdrawalState(database), 0);
  }

  // Refusals leave the copies and the voucher as they were.
  void postingRefusals_data() {
    // book is either the barcode B1, the text "-1", or empty. The test turns it into the voucher's
    // TSId.
    QTest::addColumn<QString>("book");
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<QString>("message");
    for (const char* engine : {"sqlite", "postgres"}) {
      const auto row = [engine](const char* name) -> QTestData& {
        return QTest::newRow(QByteArray(engine) + ':' + name);
      };
      // 5 is more than the 4 copies not on loan, -2 is negative, the id -1 names no book, and a
      // null id names none.
      row("more than not on loan") << "B1" << QVariant(5) << "注销数量超过在库数量，不可登帐！";
      row("negative quantity") << "B1" << QVariant(-2) << "注销数量不能为负数，不可登帐！";
      row("no book chosen") << "-1" << QVariant(1) << "该图书不存在，不可登帐！";
      row("no book at all") << "" << QVariant(1) << "没有指定图书，不可登帐！";
    }
  }
  void postingRefusals() {
    QFETCH(QString, book);
    QFETCH(QVariant, quantity);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addBook(database, QStringLiteral("B1"), 6, 2);
    // B1 looks up the real id, an empty string gives a null TSId, and any other text is used as a
    // number.
    const QVariant id = book == QLatin1String("B1") ? bookId(database, book)
                        : book.isEmpty()            ? QVariant()
                                                    : QVariant(book.toInt());
    addWithdrawal(database, id, quantity);
    Vouchers vouchers(database);
    WithdrawalPosting posting;
    QCOMPARE(vouchers.list.post(posting).message, message);
    // Every refusal leaves the 6 copies and state 0.
    QCOMPARE(accessionCopiesOf(database, QStringLiteral("B1")), 6);
    QCOMPARE(withdrawalState(database), 0);
  }

  // Two workstations post the same voucher: one succeeds, the other fails; the copies drop once.
  void twoWorkstationsPostTheSameVoucher_data() { testsupport::addEngineRows(); }
  void twoWorkstationsPostTheSameVoucher() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addBook(database, QStringLiteral("B1"), 6);
    addWithdrawal(database, bookId(database, QStringLiteral("B1")), 2);
    Vouchers here(database);
    // A second list over a connection from openAnother. Both lists are read before either one
    // posts.
    Vouchers there(fixture.openAnother());
    WithdrawalPosting posting;
    QCOMPARE(here.list.post(posting).message, QStringLiteral("登帐成功！"));
    // The second list still holds the voucher as open. Its post is refused and the list re-read,
    // so the copies drop by 2 only once.
    QCOMPARE(there.list.post(posting).message, QStringLiteral("该单据已被其他工作站修改，已重新读取！"));
    QCOMPARE(accessionCopiesOf(database, QStringLiteral("B1")), 4);
    QCOMPARE(withdrawalState(database), 1);
  }

  // A loan elsewhere between the check and the transaction that leaves too few copies on the
  // shelf fails the posting whole.
  void loanMeanwhileFailsThePosting_data() { testsupport::addEngineRows(); }
  void loanMeanwhileFailsThePosting() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addBook(database, QStringLiteral("B1"), 6, 2);
    // 4 is exactly the number of copies not on loan, so the check passes.
    addWithdrawal(database, bookId(database, QStringLiteral("B1")), 4);
    Vouchers vouchers(database);
    const db::Database elsewhere = fixture.openAnother();
    // Runs the real check, then sets JYSL to 3 on every book row over the other connection, before
    // the posting goes on to write.
    class LentMeanwhile : public WithdrawalPosting {
     public:
      explicit LentMeanwhile(db::Database other) : other_(std::move(other)) {}
      std::optional<QString> refusePosting(const documents::DocumentList& list, int row) override {
        const std::optional<QString> refusal = WithdrawalPosting::refusePosting(list, row);
        Query(other_, QStringLiteral("UPDATE TSDA SET JYSL=3")).exec();
        return refusal;
      }

     private:
      db::Database other_;
    } posting(elsewhere);
    // The posting fails as a whole: copies stay at 6 and the voucher stays open.
    QCOMPARE(vouchers.list.post(posting).message, QStringLiteral("登帐失败！"));
    QCOMPARE(accessionCopiesOf(database, QStringLiteral("B1")), 6);
    QCOMPARE(withdrawalState(database), 0);
  }

  // The reversal of a voucher whose book is gone is refused; it stays posted.
  void reversalOfABookGone_data() { testsupport::addEngineRows(); }
  void reversalOfABookGone() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // A voucher already posted, for id 12345, with no TSDA row seeded at all.
    addWithdrawal(database, 12345, 1, 1);
    Vouchers vouchers(database);
    WithdrawalPosting posting;
    QCOMPARE(vouchers.list.unpost(posting).message, QStringLiteral("该图书不存在，不可反登帐！"));
    QCOMPARE(withdrawalState(database), 1);
  }

  // The look-up: the typed text exactly, the first book of it; none for no match.
  void lookUpByTypedText_data() { testsupport::addEngineRows(); }
  void lookUpByTypedText() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addBook(database, QStringLiteral("B1"), 1);
    addBook(database, QStringLiteral("B2"), 1);
    const QVariant first = bookId(database, QStringLiteral("B2"));
    // B2 is added a second time. first holds the id of the earlier one, which the look-up must
    // return.
    addBook(database, QStringLiteral("B2"), 1);
    QCOMPARE(WithdrawalItems::findItem(database, BookWithdrawals::kind(), QStringLiteral("BarCode"),
                                       QStringLiteral("B2"))
                 .toInt(),
             first.toInt());
    QCOMPARE(WithdrawalItems::findItem(database, BookWithdrawals::kind(), QStringLiteral("Code"),
                                       QStringLiteral("B1"))
                 .toInt(),
             bookId(database, QStringLiteral("B1")).toInt());
    // A trailing space gives no match, so the typed text must match exactly.
    QVERIFY(WithdrawalItems::findItem(database, BookWithdrawals::kind(), QStringLiteral("BarCode"),
                                      QStringLiteral("B1 "))
                .isNull());
    // Text made of quotes matches no book.
    QVERIFY(WithdrawalItems::findItem(database, BookWithdrawals::kind(), QStringLiteral("Code"),
                                      QStringLiteral("' OR ''='"))
                .isNull());
  }

  // The book list names each book by its id whatever order the table gives its rows in; a
  // book with blanks shows them, an id of no book (or none) shows nothing, and a book added
  // after the list was read waits for the next opening.
  void bookListNamesBooksById_data() { testsupport::addEngineRows(); }
  void bookListNamesBooksById() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Inserts with an explicit ID. A null code gives a barcode of B followed by the id.
    const auto insertBook = [&](int id, const QVariant& code, const QVariant& name) {
      Query(database, QStringLiteral("INSERT INTO TSDA (ID, Code, BarCode, Name) VALUES (?, ?, ?, ?)"))
          .add(id)
          .add(code)
          .add(code.isNull() ? QVariant(QStringLiteral("B%1").arg(id)) : code)
          .add(name)
          .exec();
    };
    // The ids are inserted out of order: 900, then 7, then 300.
    insertBook(900, QStringLiteral("T900"), QStringLiteral("九百"));
    insertBook(7, QStringLiteral("T7"), QStringLiteral("七"));
    // Book 300 gets typed null strings, not invalid QVariants, for its Code and Name.
    insertBook(300, QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::QString)));
    WithdrawalItems books(BookWithdrawals::kind());
    books.read(database);
    insertBook(5, QStringLiteral("T5"), QStringLiteral("五"));
    // The second read does not pick up book 5, as checked below.
    books.read(database);  // once only

    QCOMPARE(books.valueOf(900, QStringLiteral("Name")).toString(), QStringLiteral("九百"));
    QCOMPARE(books.valueOf(7, QStringLiteral("Code")).toString(), QStringLiteral("T7"));
    QCOMPARE(books.valueOf(7, QStringLiteral("BarCode")).toString(), QStringLiteral("T7"));
    // Book 300's barcode is the derived B300, and its Name reads as an empty string.
    QCOMPARE(books.valueOf(300, QStringLiteral("BarCode")).toString(), QStringLiteral("B300"));
    QCOMPARE(books.valueOf(300, QStringLiteral("Name")).toString(), QString());
    // 5 was added after the read, 8 and 1000 were never added, and a null id names no book, so
    // each one gives null.
    for (const QVariant& none : {QVariant(5), QVariant(8), QVariant(1000), QVariant()})
      QVERIFY(books.valueOf(none, QStringLiteral("Name")).isNull());
  }
};

// No window is shown here, so a GUI-less main is enough.
QTEST_GUILESS_MAIN(WithdrawalPostingTest)
#include "tst_withdrawalposting.moc"
