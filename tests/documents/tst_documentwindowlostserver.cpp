/*
 * Checks that an editing voucher window copes with the PostgreSQL test server stopping under it.
 * While the server is down, 保存 and 登帐 each show only the unreachable-server prompt; after it
 * restarts, the same window saves silently and then posts. VoucherWindow is a reduced editing
 * window with two text editors and the copies posting.
 */
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include "DocumentFixtures.h"
#include "documents/DocumentPanel.h"
#include "documents/DocumentWindow.h"
#include "platform/Clock.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"

using platform::Prompt;

namespace {

const QDate today(2026, 3, 15);
// The one prompt expected from each action while the server is down.
const QString kServerUnreachable = QStringLiteral("无法连接数据库服务器，请稍后再试！");

// A voucher window with the quantity and barcode to type and the voucher's posting.
class VoucherWindow : public documents::DocumentWindow {
 public:
  explicit VoucherWindow(const shell::ProgramValues& values)
      : DocumentWindow(values, documentstest::stockVouchers(),
                       {.objectName = QStringLiteral("TSRKGLForm"),
                        .caption = QStringLiteral("图书入库管理"),
                        .listName = QStringLiteral("TSRKADOQuery"),
                        .gridName = QStringLiteral("TSRKDBGridEh"),
                        .columns = {{.field = QStringLiteral("DJBH"), .title = QStringLiteral("单据编号")}}},
                       Mode::Editing) {
    // One box with two text editors: the barcode and the quantity the test types into.
    Panel = new documents::DocumentPanel(
        editors(),
        {{.title = QStringLiteral("入库单信息"),
          .fields = {{QStringLiteral("条形码"), QStringLiteral("BarCode"), documents::PanelField::Kind::Text},
                     {QStringLiteral("入库数量"), QStringLiteral("RKSL"),
                      documents::PanelField::Kind::Text}}}},
        {}, this);
    setEditorPanel(Panel);
    setVoucherPosting(&posting_);
    FormShow();
  }

  documents::DocumentPanel* Panel;

 private:
  documentstest::CopiesPosting posting_;
};

}  // namespace

// Stops and starts the PostgreSQL test server: runs alone.
class DocumentWindowLostServerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  // The server stops under the open window: 保存 and 登帐 say so on the first try, never
  // "数据存储失败！" or "登帐失败！"; once it is back, the same window saves and posts.
  void saveAndPostingWhileTheServerIsAway_data() {
    // A single row whose column carries nothing; it exists to tag the run as postgres.
    QTest::addColumn<int>("unused");
    QTest::newRow("postgres") << 0;
  }
  void saveAndPostingWhileTheServerIsAway() {
    // Skips the test where the server cannot be stopped and started.
    LIBRARY_REQUIRE_SERVER_CONTROL();
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    documentstest::addBook(database, QStringLiteral("B1"), 2);
    documentstest::addVoucher(database, QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    // Set before the window is built, so its first list read uses the fixed today.
    platform::setWorkstationTodayForTesting(today);
    shell::ProgramValues values;
    values.database = database;
    values.OperatorName = QStringLiteral("张三");
    VoucherWindow window(values);
    window.resize(1200, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    testsupport::GridUser(window.Grid).clickCell(0, QStringLiteral("DJBH"));
    auto* quantity = qobject_cast<QLineEdit*>(window.Panel->editorOf(QStringLiteral("RKSL")));
    QVERIFY(quantity);
    quantity->setFocus();
    quantity->selectAll();
    // Replaces the stored quantity of 5 with 7 before the server stops.
    QTest::keyClicks(quantity, QStringLiteral("7"));
    // Clicks the action's button and returns the texts of all prompts that the click raised,
    // clearing them.
    const auto click = [&](QAction* action) {
      QTest::mouseClick(window.ActionBar->widgetForAction(action), Qt::LeftButton);
      QStringList texts;
      for (const platform::ShownPrompt& shown : Prompt::takeShown()) texts.append(shown.text);
      return texts;
    };

    QString stopped = testsupport::TestServer::stop();
    QVERIFY2(stopped.isEmpty(), qPrintable(stopped));
    const QStringList saveAway = click(window.SaveBtn);
    const QStringList postingAway = click(window.TallyBtn);
    // The server is restarted before any comparison, since a failing QCOMPARE returns at once and
    // would otherwise leave the server down.
    const QString started = testsupport::TestServer::start();
    QVERIFY2(started.isEmpty(), qPrintable(started));

    QCOMPARE(saveAway, QStringList{kServerUnreachable});
    QCOMPARE(postingAway, QStringList{kServerUnreachable});
    QCOMPARE(click(window.SaveBtn), QStringList());
    // The copies go from 2 to 2 + 7 = 9, which shows that the typed 7 was saved and then posted.
    QCOMPARE(click(window.TallyBtn), QStringList{QStringLiteral("登帐成功！")});
    QCOMPARE(documentstest::voucherState(database, QStringLiteral("1")), 1);
    QCOMPARE(documentstest::copiesOf(database, QStringLiteral("B1")), 9);
  }
};

QTEST_MAIN(DocumentWindowLostServerTest)
#include "tst_documentwindowlostserver.moc"
