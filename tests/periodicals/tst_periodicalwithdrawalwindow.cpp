#include <QAbstractItemModel>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "WithdrawalFixture.h"
#include "circulation/pickers/TChooseQKForm.h"
#include "documents/OpenDocumentWindow.h"
#include "periodicals/withdrawal/TQKZXCXForm.h"
#include "periodicals/withdrawal/TQKZXGLForm.h"
#include "platform/db/Query.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"
#include "support/WhileShown.h"

using db::Query;
using documentstest::OpenWindow;
using documentstest::promptsShown;
using periodicals::TQKZXCXForm;
using periodicals::TQKZXGLForm;
using periodicalstest::addPeriodical;
using periodicalstest::copiesOf;
using platform::Prompt;

namespace {

const QDate today(2026, 3, 15);

// The colour the list shows its first voucher in.
QColor firstRowColour(const TQKZXGLForm& window) {
  const QAbstractItemModel* shown = window.Grid->view()->model();
  return shown->data(shown->index(0, 0), Qt::BackgroundRole).value<QColor>();
}

// Clicks into `box` and types `text` over what it holds.
void typeInto(QLineEdit* box, const QString& text) {
  QTest::mouseClick(box, Qt::LeftButton);
  box->selectAll();
  testsupport::typeText(box, text);
}

}  // namespace

class PeriodicalWithdrawalWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  // 添加; a barcode of no periodical typed and left: nothing; the periodical's barcode typed
  // and left by Tab shows its name, year and issues; too many copies refused and nothing
  // changed; 登帐 (the voucher turns from green to cream) and 反登帐 with the mouse bring the
  // copies back.
  void typeBarcodeLeaveAndPost_data() { testsupport::addEngineRows(); }
  void typeBarcodeLeaveAndPost() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addPeriodical(database, QStringLiteral("Q0"), 1);
    addPeriodical(database, QStringLiteral("Q1"), 6, 1);
    OpenWindow<TQKZXGLForm> vouchers(database, today);
    QCOMPARE(vouchers.window->windowTitle(), QStringLiteral("期刊注销管理"));
    vouchers.click(vouchers.window->AppendBtn);
    QCOMPARE(vouchers.editor(QStringLiteral("DJBH"))->text(), QStringLiteral("202603150001"));

    QLineEdit* barcode = vouchers.editor(QStringLiteral("QKBARCODE"));
    typeInto(barcode, QStringLiteral("NONE"));
    QTest::keyClick(barcode, Qt::Key_Tab);
    QCOMPARE(vouchers.editor(QStringLiteral("QKNAME"))->text(), QString());
    QCOMPARE(barcode->text(), QString());
    typeInto(barcode, QStringLiteral("Q1"));
    QTest::keyClick(barcode, Qt::Key_Tab);
    QCOMPARE(vouchers.editor(QStringLiteral("QKNAME"))->text(), QStringLiteral("期刊"));
    QCOMPARE(vouchers.editor(QStringLiteral("QKCODE"))->text(), QStringLiteral("CQ1"));
    QCOMPARE(vouchers.editor(QStringLiteral("QKND"))->text(), QStringLiteral("2025"));
    QCOMPARE(vouchers.editor(QStringLiteral("QKQH"))->text(), QStringLiteral("Q1"));
    QCOMPARE(vouchers.editor(QStringLiteral("QKZQH"))->text(), QStringLiteral("100"));

    QLineEdit* quantity = vouchers.editor(QStringLiteral("ZXSL"));
    typeInto(quantity, QStringLiteral("6"));
    vouchers.click(vouchers.window->TallyBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("注销数量超过在库数量，不可登帐！")});
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), 6);
    QCOMPARE(Query(database, QStringLiteral("SELECT STATE FROM QKZX")).scalar().toInt(), 0);

    QCOMPARE(firstRowColour(*vouchers.window), QColor(192, 220, 192));
    typeInto(quantity, QStringLiteral("5"));
    vouchers.click(vouchers.window->TallyBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("登帐成功！")});
    QCOMPARE(firstRowColour(*vouchers.window), QColor(255, 251, 240));
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), 1);
    QCOMPARE(copiesOf(database, QStringLiteral("Q0")), 1);
    QVERIFY(!quantity->isEnabled());
    QVERIFY(vouchers.shows(vouchers.window->StopBtn));

    vouchers.click(vouchers.window->StopBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("反登帐成功！")});
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), 6);
    QVERIFY(quantity->isEnabled());
  }

  // A code typed and the box left by clicking 登帐: the periodical is looked up before the
  // voucher is saved and posted.
  // The panel reads as the voucher is filled in: number, periodical, quantity, date, operator and
  // reason, then the periodical's barcode, code, year and issues.
  void panelInReadingOrder_data() { testsupport::addEngineRows(); }
  void panelInReadingOrder() {
    LIBRARY_TEST_DATABASE(fixture);
    OpenWindow<TQKZXGLForm> vouchers(fixture.database(), today);
    QList<QLabel*> labels = vouchers.window->Panel->findChildren<QLabel*>();
    const auto place = [&vouchers](const QLabel* label) {
      const QPoint at = label->mapTo(vouchers.window, QPoint(0, 0));
      return std::make_pair(at.y(), at.x());
    };
    std::sort(labels.begin(), labels.end(),
              [&place](const QLabel* a, const QLabel* b) { return place(a) < place(b); });
    QStringList texts;
    for (const QLabel* label : labels)
      if (!label->text().isEmpty()) texts.append(label->text());
    QCOMPARE(texts, (QStringList{"单据编号", "期刊名称", "注销数量", "注销日期", "经办人员", "注销原因",
                                 "条型编码", "期刊编号", "期刊年度", "期刊期号", "总期号"}));
  }

  void typeCodeAndPostAtOnce_data() { testsupport::addEngineRows(); }
  void typeCodeAndPostAtOnce() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addPeriodical(database, QStringLiteral("Q1"), 6);
    OpenWindow<TQKZXGLForm> vouchers(database, today);
    QTest::keyClick(vouchers.window->Grid, Qt::Key_A, Qt::ControlModifier);
    typeInto(vouchers.editor(QStringLiteral("ZXSL")), QStringLiteral("2"));
    typeInto(vouchers.editor(QStringLiteral("QKCODE")), QStringLiteral("CQ1"));
    vouchers.click(vouchers.window->TallyBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("登帐成功！")});
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), 4);
    QCOMPARE(vouchers.editor(QStringLiteral("QKBARCODE"))->text(), QStringLiteral("Q1"));
  }

  // The periodical chosen with the picker, saved by Ctrl+S and posted; the twin, whose query
  // bar says "过刊注销查询", lists the voucher with the periodical's name and issue.
  void pickPostAndQuery_data() { testsupport::addEngineRows(); }
  void pickPostAndQuery() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addPeriodical(database, QStringLiteral("Q0"), 1);
    addPeriodical(database, QStringLiteral("Q1"), 6);
    OpenWindow<TQKZXGLForm> vouchers(database, today);
    vouchers.click(vouchers.window->AppendBtn);
    QWidget* ellipsis = vouchers.window->TSNameDBButtonEdit->findChildren<QToolButton*>().value(0);
    QVERIFY(ellipsis);
    QVERIFY(whileShown<circulation::TChooseQKForm>(ellipsis, [](circulation::TChooseQKForm& picker) {
      testsupport::GridUser(picker.grid()).clickCell(1, QStringLiteral("barcode"));
      QTest::mouseClick(picker.findChild<QToolBar*>()->widgetForAction(picker.OkBtn), Qt::LeftButton);
    }));
    QCOMPARE(vouchers.editor(QStringLiteral("QKBARCODE"))->text(), QStringLiteral("Q1"));
    QLineEdit* quantity = vouchers.editor(QStringLiteral("ZXSL"));
    typeInto(quantity, QStringLiteral("2"));
    QTest::keyClick(quantity, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(Query(database, QStringLiteral("SELECT ZXSL FROM QKZX")).scalar().toInt(), 2);
    vouchers.click(vouchers.window->TallyBtn);
    QCOMPARE(promptsShown(), QStringList{QStringLiteral("登帐成功！")});
    QCOMPARE(copiesOf(database, QStringLiteral("Q1")), 4);

    OpenWindow<TQKZXCXForm> twin(database, today);
    QCOMPARE(twin.window->windowTitle(), QStringLiteral("期刊注销查询"));
    QCOMPARE(twin.window->findChild<QLabel*>(QStringLiteral("CaptionLabel"))->text(),
             QStringLiteral("过刊注销查询"));
    QCOMPARE(twin.window->Grid->model()->rowCount(), 1);
    QCOMPARE(twin.window->Grid->model()->value(0, QStringLiteral("qkName")).toString(),
             QStringLiteral("期刊"));
    QCOMPARE(twin.window->Grid->model()->value(0, QStringLiteral("qkqh")).toString(), QStringLiteral("Q1"));
  }
};

QTEST_MAIN(PeriodicalWithdrawalWindowTest)
#include "tst_periodicalwithdrawalwindow.moc"
