/*
 * Drives the book withdrawal window TTSZXGLForm and its query twin TTSZXCXForm through clicks and
 * keys, on each engine. A voucher is added and its book filled by barcode or through the
 * TChooseBookForm picker. Its quantity is typed, then it is saved, posted with TallyBtn and
 * reversed with StopBtn. The book's copies are read back after each step. Prompts are checked
 * through promptsShown, with the script cleared in init and stopped in cleanup.
 */
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "AccessionFixture.h"
#include "books/withdrawal/TTSZXCXForm.h"
#include "books/withdrawal/TTSZXGLForm.h"
#include "circulation/pickers/TChooseBookForm.h"
#include "documents/DocumentPanel.h"
#include "documents/OpenDocumentWindow.h"
#include "platform/db/Query.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"
#include "support/WhileShown.h"

using books::TTSZXCXForm;
using books::TTSZXGLForm;
using bookstest::accessionCopiesOf;
using db::Query;
using documentstest::OpenWindow;
using documentstest::promptsShown;
using platform::Prompt;

namespace {

// The fixed day that voucher numbers and the twin's period are built from.
const QDate today(2026, 3, 15);

}  // namespace

class WithdrawalWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  // 添加, the book typed by barcode (a barcode of no book first: nothing), the quantity, 保存 by
  // Ctrl+S, 登帐 by the mouse; the twin lists the voucher with the book's name.
  void addTypeSaveAndPost_data() { testsupport::addEngineRows(); }
  void addTypeSaveAndPost() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    bookstest::addBook(database, QStringLiteral("B0"), 1);
    // B1 has 6 copies with 1 on loan, so 5 can be withdrawn.
    bookstest::addBook(database, QStringLiteral("B1"), 6, 1);
    OpenWindow<TTSZXGLForm> vouchers(database, today);
    QCOMPARE(vouchers.window->windowTitle(), QStringLiteral("图书注销管理"));
    vouchers.click(vouchers.window->AppendBtn);
    QCOMPARE(vouchers.editor(QStringLiteral("DJBH"))->text(), QStringLiteral("202603150001"));

    QLineEdit* barcode = vouchers.editor(QStringLiteral("TsBarCode"));
    barcode->setFocus();
    // NONE matches no barcode, so leaving the box clears both the name and the barcode.
    testsupport::typeText(barcode, QStringLiteral("NONE"));
    QTest::keyClick(barcode, Qt::Key_Tab);
    QCOMPARE(vouchers.editor(QStringLiteral("TSName"))->text(), QString());
    QCOMPARE(barcode->text(), QString());
    barcode->setFocus();
    testsupport::typeText(barcode, QStringLiteral("B1"));
    // Enter on a known barcode fills the name and code from that book.
    QTest::keyClick(barcode, Qt::Key_Return);
    QCOMPARE(vouchers.editor(QStringLiteral("TSName"))->text(), QStringLiteral("旧书"));
    QCOMPARE(vouchers.editor(QStringLiteral("TsCode"))->text(), QStringLiteral("B1"));

    QLineEdit* quantity = vouchers.editor(QStringLiteral("ZXSL"));
    quantity->setFocus();
    testsupport::typeText(quantity, QStringLiteral("6"));
    // Ctrl+S from the quantity box saves the typed 6 without any prompt.
    QTest::keyClick(quantity, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(Query(database, QStringLiteral("SELECT ZXSL FROM TSZX")).scalar().toInt(), 6);
    QCOMPARE(promptsShown(), QStringList());

    // 6 is more than the 5 copies not on loan, so 登帐 is refused and the copies stay at 6.
    vouchers.click(vouchers.window->TallyBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("注销数量超过在库数量，不可登帐！")});
    QCOMPARE(accessionCopiesOf(database, QStringLiteral("B1")), 6);

    quantity->setFocus();
    quantity->selectAll();
    // 5 replaces the quantity with no explicit save, and 登帐 still posts it: 6 − 5 leaves 1.
    testsupport::typeText(quantity, QStringLiteral("5"));
    vouchers.click(vouchers.window->TallyBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("登帐成功！")});
    QCOMPARE(accessionCopiesOf(database, QStringLiteral("B1")), 1);
    // A posted voucher disables the quantity and shows StopBtn, which does the reversal.
    QVERIFY(!quantity->isEnabled());
    QVERIFY(vouchers.shows(vouchers.window->StopBtn));

    // The twin opens on the same day and lists the one voucher with its TSName filled.
    OpenWindow<TTSZXCXForm> twin(database, today);
    QCOMPARE(twin.window->windowTitle(), QStringLiteral("图书注销查询"));
    QCOMPARE(twin.window->Grid->model()->rowCount(), 1);
    QCOMPARE(twin.window->Grid->model()->value(0, QStringLiteral("TSName")).toString(),
             QStringLiteral("旧书"));
  }

  // The book chosen with the picker; 保存, 登帐 and 反登帐 with the mouse bring the copies
  // back to where they were.
  void pickPostAndReverse_data() { testsupport::addEngineRows(); }
  void pickPostAndReverse() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // B1 is the only book, and the picker is confirmed without a row being chosen.
    bookstest::addBook(database, QStringLiteral("B1"), 6);
    OpenWindow<TTSZXGLForm> vouchers(database, today);
    vouchers.click(vouchers.window->AppendBtn);
    // The first QToolButton child of TSNameDBButtonEdit is taken as its ellipsis.
    QWidget* ellipsis = vouchers.window->TSNameDBButtonEdit->findChildren<QToolButton*>().value(0);
    QVERIFY(ellipsis);
    QVERIFY(whileShown<circulation::TChooseBookForm>(ellipsis, [](circulation::TChooseBookForm& picker) {
      auto* bar = picker.findChild<QToolBar*>();
      QTest::mouseClick(bar->widgetForAction(picker.OkBtn), Qt::LeftButton);
    }));
    QCOMPARE(vouchers.editor(QStringLiteral("TSName"))->text(), QStringLiteral("旧书"));
    QCOMPARE(vouchers.editor(QStringLiteral("TsBarCode"))->text(), QStringLiteral("B1"));
    QLineEdit* quantity = vouchers.editor(QStringLiteral("ZXSL"));
    quantity->setFocus();
    testsupport::typeText(quantity, QStringLiteral("2"));
    // 保存 and then 登帐, both by mouse: 2 of the 6 copies go, leaving 4.
    vouchers.click(vouchers.window->SaveBtn);
    vouchers.click(vouchers.window->TallyBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("登帐成功！")});
    QCOMPARE(accessionCopiesOf(database, QStringLiteral("B1")), 4);
    // StopBtn reverses the posting: the copies go back to 6 and the quantity can be edited again.
    vouchers.click(vouchers.window->StopBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("反登帐成功！")});
    QCOMPARE(accessionCopiesOf(database, QStringLiteral("B1")), 6);
    QVERIFY(quantity->isEnabled());
  }
};

// QTEST_MAIN creates a QApplication for the windows these tests show.
QTEST_MAIN(WithdrawalWindowTest)
#include "tst_withdrawalwindow.moc"
