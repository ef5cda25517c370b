#include <QAction>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include "StockVoucherFixture.h"
#include "documents/DocumentWindow.h"
#include "platform/Clock.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using documents::DocumentWindow;
using platform::Prompt;

namespace {

const QDate today(2026, 3, 15);

// A voucher window as a later one is made: its description and its posting, nothing else.
class StockVoucherWindow : public DocumentWindow {
 public:
  explicit StockVoucherWindow(const shell::ProgramValues& values)
      : DocumentWindow(values, documentstest::stockVouchers(),
                       {.objectName = QStringLiteral("TSRKGLForm"),
                        .caption = QStringLiteral("图书入库管理"),
                        .listName = QStringLiteral("TSRKADOQuery"),
                        .gridName = QStringLiteral("TSRKDBGridEh"),
                        .columns = {{.field = QStringLiteral("DJBH"), .title = QStringLiteral("单据编号")},
                                    {.field = QStringLiteral("BarCode"), .title = QStringLiteral("条形码")}}},
                       Mode::Editing) {
    setVoucherPosting(&posting_);
    FormShow();
  }

 private:
  documentstest::CopiesPosting posting_;
};

class VoucherWindowUser {
 public:
  explicit VoucherWindowUser(const db::Database& database) {
    platform::setWorkstationTodayForTesting(today);
    values_.database = database;
    values_.OperatorName = QStringLiteral("张三");
    window = new StockVoucherWindow(values_);
    window->resize(1200, 700);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.data())) qWarning("the window was not shown");
  }
  ~VoucherWindowUser() { delete window.data(); }

  void click(QAction* action) const {
    QTest::mouseClick(window->ActionBar->widgetForAction(action), Qt::LeftButton);
  }
  // As drawn once the toolbar has laid itself out again.
  QStringList buttonsShown() const {
    QCoreApplication::processEvents();
    QStringList captions;
    for (QAction* action : window->ActionBar->actions())
      if (QWidget* button = window->ActionBar->widgetForAction(action); button && button->isVisible())
        captions.append(action->text());
    return captions;
  }
  void choose(int row) const { testsupport::GridUser(window->Grid).clickCell(row, QStringLiteral("DJBH")); }

  QPointer<StockVoucherWindow> window;

 private:
  shell::ProgramValues values_;
};

QString lastPrompt() {
  const QList<platform::ShownPrompt> shown = Prompt::takeShown();
  return shown.isEmpty() ? QString() : shown.last().text;
}

}  // namespace

class DocumentWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  // 登帐 by mouse: the copies grow, 反登帐 appears and deleting is refused; 反登帐 takes the
  // copies back.
  void postingAndReversalByMouse_data() { testsupport::addEngineRows(); }
  void postingAndReversalByMouse() {
    LIBRARY_TEST_DATABASE(fixture);
    documentstest::addBook(fixture.database(), QStringLiteral("B1"), 2);
    documentstest::addVoucher(fixture.database(), QStringLiteral("1"), QStringLiteral("B1"), 5, 0, today);
    VoucherWindowUser user(fixture.database());
    QCOMPARE(user.buttonsShown(), (QStringList{"返回", "登帐", "保存", "删除", "添加"}));
    QList<platform::ColourLegend::Entry> legend = user.window->Grid->legend()->entries();
    QCOMPARE(legend.size(), 2);
    QCOMPARE(legend.at(0).caption, QStringLiteral("未登帐"));
    QCOMPARE(legend.at(1).caption, QStringLiteral("已登帐"));

    user.choose(0);
    user.click(user.window->TallyBtn);
    QCOMPARE(lastPrompt(), QStringLiteral("登帐成功！"));
    QCOMPARE(documentstest::copiesOf(fixture.database(), QStringLiteral("B1")), 7);
    QCOMPARE(user.buttonsShown(), (QStringList{"返回", "反登帐", "登帐", "保存", "删除", "添加"}));
    user.click(user.window->DelBtn);
    QCOMPARE(lastPrompt(), QStringLiteral("单据已登帐，不可删除！"));
    user.click(user.window->TallyBtn);
    QCOMPARE(lastPrompt(), QStringLiteral("单据已登帐，不可再次登帐！"));

    user.click(user.window->StopBtn);
    QCOMPARE(lastPrompt(), QStringLiteral("反登帐成功！"));
    QCOMPARE(documentstest::copiesOf(fixture.database(), QStringLiteral("B1")), 2);
    QCOMPARE(documentstest::voucherState(fixture.database(), QStringLiteral("1")), 0);
    QVERIFY(!user.buttonsShown().contains(QStringLiteral("反登帐")));
  }

  // An empty list: 登帐 stops at the voucher's first check, 添加 still adds.
  void emptyListStopsAtTheFirstCheck_data() { testsupport::addEngineRows(); }
  void emptyListStopsAtTheFirstCheck() {
    LIBRARY_TEST_DATABASE(fixture);
    VoucherWindowUser user(fixture.database());
    user.click(user.window->TallyBtn);
    QCOMPARE(lastPrompt(), QStringLiteral("没有设定条码，不可登帐！"));
    user.click(user.window->AppendBtn);
    QCOMPARE(user.window->Grid->model()->rowCount(), 1);
    QCOMPARE(user.window->Grid->model()->value(0, QStringLiteral("DJBH")).toString(),
             QStringLiteral("202603150001"));
  }
};

QTEST_MAIN(DocumentWindowTest)
#include "tst_documentwindow.moc"
