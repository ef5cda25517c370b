/*
 * Checks TChooseCBSForm, the modal picker over the CBSLB publishers, and what chooseFor hands to a
 * book or periodical window. instance() gives the same picker for the same caller. chooseFor shows
 * the picker and returns only once it closes, so choose() first queues the operator's actions and
 * a ten-second guard on the event loop. The publisher list is read when the picker is made;
 * confirming returns the current row's fields, while closing, or confirming on an empty list,
 * returns nothing.
 */
#include <QAction>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <memory>

#include "circulation/pickers/TChooseCBSForm.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using circulation::TChooseCBSForm;
using Taker = circulation::TChooseCBSForm::Taker;
using platform::Prompt;
using testsupport::GridUser;

// Lets Taker serve as a QTest data column and as a QFETCH target.
Q_DECLARE_METATYPE(Taker)

namespace {

void addPublisher(const db::Database& database, const QString& isbn, const QString& name) {
  db::Query(database, QStringLiteral("INSERT INTO CBSLB (ISBN, Name) VALUES (:isbn, :name)"))
      .bind(QStringLiteral(":isbn"), isbn)
      .bind(QStringLiteral(":name"), name)
      .exec();
}

// Clicks a toolbar command of the picker as the operator does.
void clickCommand(TChooseCBSForm& picker, QAction* command) {
  // The toolbar is found by its object name, and widgetForAction gives the button that the click
  // lands on.
  auto* toolBar = picker.findChild<QToolBar*>(QStringLiteral("ToolBar"));
  QTest::mouseClick(toolBar->widgetForAction(command), Qt::LeftButton);
}

// What a book or periodical window gets when, with the picker shown, the operator does
// `operate`; a picker left open is closed, so a failed check never leaves the test waiting.
std::optional<QVariantHash> choose(Taker taker, const db::Database& database, QWidget* caller,
                                   const std::function<void(TChooseCBSForm&)>& operate) {
  // The picker is fetched before the timers, so they can be parented to it and go with it if it is
  // destroyed.
  TChooseCBSForm& picker = TChooseCBSForm::instance(database, caller);
  // A zero timeout fires on a later pass of the event loop, here the loop that runs while
  // chooseFor shows the picker, so operate acts on the visible picker.
  QTimer::singleShot(0, &picker, [&picker, operate] { operate(picker); });
  QTimer::singleShot(10000, &picker, [&picker] {
    if (picker.isVisible()) picker.reject();
  });
  // Returns no value when nothing is taken, as the abandoned and empty-list cases expect.
  return TChooseCBSForm::chooseFor(taker, database, caller);
}

// CBSMC carries the name in every case, and ISBN is added only when one is given, as for a book.
QVariantHash fields(const QString& name, const QString& isbn = {}) {
  QVariantHash hash{{QStringLiteral("CBSMC"), name}};
  if (!isbn.isEmpty()) hash.insert(QStringLiteral("ISBN"), isbn);
  return hash;
}

}  // namespace

class TestPublisherPicker : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test and sets no scripted answers, so none from one test reach the next.
  void init() { Prompt::scriptAnswers({}); }

  void listsThePublishersByIsbn_data() { testsupport::addEngineRows(); }
  void listsThePublishersByIsbn() {
    LIBRARY_TEST_DATABASE(fixture);
    // Inserted as 7-301 and then 7-020, yet row 0 is 7-020, so the grid is sorted by ISBN.
    addPublisher(fixture.database(), QStringLiteral("7-301"), QStringLiteral("北京大学出版社"));
    addPublisher(fixture.database(), QStringLiteral("7-020"), QStringLiteral("人民文学出版社"));
    auto caller = std::make_unique<QWidget>();
    TChooseCBSForm& picker = TChooseCBSForm::instance(fixture.database(), caller.get());
    // A second call for the same caller gives back the same picker.
    QCOMPARE(&TChooseCBSForm::instance(fixture.database(), caller.get()), &picker);
    QCOMPARE(picker.windowTitle(), QStringLiteral("选择出版社"));
    QVERIFY(picker.isModal());
    QCOMPARE(picker.grid()->columnCaption(0), QStringLiteral("ISBN"));
    QCOMPARE(picker.grid()->columnCaption(1), QStringLiteral("出版社名称"));
    QCOMPARE(picker.grid()->cellText(0, 1), QStringLiteral("人民文学出版社"));
    QCOMPARE(picker.grid()->cellText(1, 1), QStringLiteral("北京大学出版社"));
    QCOMPARE(picker.LookupBtn->text(), QStringLiteral("查找"));
    QCOMPARE(picker.OkBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(picker.CloseBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  }

  // A book takes the publisher's name and ISBN prefix, a periodical the name alone; 放弃 and
  // 确认 on an empty list hand over nothing.
  void whatTheCallerTakes_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<Taker>("taker");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("publishers");
    QTest::addColumn<QVariant>("taken");  // a QVariantHash, or null for nothing
    for (const char* engine : {"sqlite", "postgres"}) {
      const QString e = QString::fromLatin1(engine);
      // Row 1 after sorting by ISBN is 7-301, so a book takes that name together with its ISBN.
      QTest::addRow("%s:book", engine)
          << e << Taker::Book << true << true
          << QVariant(fields(QStringLiteral("北京大学出版社"), QStringLiteral("7-301")));
      QTest::addRow("%s:periodical", engine)
          << e << Taker::Periodical << true << true << QVariant(fields(QStringLiteral("北京大学出版社")));
      // CloseBtn abandons the choice, so nothing is taken although row 1 is current.
      QTest::addRow("%s:abandoned", engine) << e << Taker::Book << false << true << QVariant();
      // With no publishers, confirming finds no row and hands nothing over.
      QTest::addRow("%s:empty list", engine) << e << Taker::Book << true << false << QVariant();
    }
  }
  void whatTheCallerTakes() {
    QFETCH(Taker, taker);
    QFETCH(bool, confirm);
    QFETCH(bool, publishers);
    QFETCH(QVariant, taken);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    if (publishers) {
      addPublisher(database, QStringLiteral("7-020"), QStringLiteral("人民文学出版社"));
      addPublisher(database, QStringLiteral("7-301"), QStringLiteral("北京大学出版社"));
    }
    auto caller = std::make_unique<QWidget>();
    const std::optional<QVariantHash> chosen =
        choose(taker, database, caller.get(), [&](TChooseCBSForm& picker) {
          // Clicks the Name cell of row 1, the 7-301 publisher; on the empty list no cell is
          // clicked.
          if (publishers) GridUser(picker.grid()).clickCell(1, QStringLiteral("Name"));
          clickCommand(picker, confirm ? picker.OkBtn : picker.CloseBtn);
        });
    // A null taken means no value is expected; otherwise the hash must match.
    QCOMPARE(chosen.has_value(), !taken.isNull());
    if (chosen) QCOMPARE(*chosen, taken.toHash());
  }

  // A double-click on a publisher takes it, as 确认 does.
  void doubleClickTakesThePublisher_data() { testsupport::addEngineRows(); }
  void doubleClickTakesThePublisher() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addPublisher(database, QStringLiteral("7-020"), QStringLiteral("人民文学出版社"));
    addPublisher(database, QStringLiteral("7-301"), QStringLiteral("北京大学出版社"));
    auto caller = std::make_unique<QWidget>();
    const std::optional<QVariantHash> chosen = choose(
        Taker::Book, database, caller.get(),
        [](TChooseCBSForm& picker) { GridUser(picker.grid()).doubleClickCell(1, QStringLiteral("Name")); });
    QCOMPARE(chosen, std::optional(fields(QStringLiteral("北京大学出版社"), QStringLiteral("7-301"))));
  }

  // The list is read once, when the picker is made.
  void publishersAddedLaterShowAfterRestart_data() { testsupport::addEngineRows(); }
  void publishersAddedLaterShowAfterRestart() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addPublisher(database, QStringLiteral("7-020"), QStringLiteral("人民文学出版社"));
    auto caller = std::make_unique<QWidget>();
    // The picker reads its list here, before the second publisher exists, and choose() reuses this
    // picker.
    TChooseCBSForm& picker = TChooseCBSForm::instance(database, caller.get());
    addPublisher(database, QStringLiteral("7-010"), QStringLiteral("人民出版社"));
    const std::optional<QVariantHash> chosen =
        choose(Taker::Periodical, database, caller.get(),
               [](TChooseCBSForm& shown) { clickCommand(shown, shown.OkBtn); });
    // The list still has one row, so confirming with the first row current gives that publisher,
    // and a periodical takes the name alone.
    QCOMPARE(picker.list().rowCount(), 1);
    QCOMPARE(chosen, std::optional(fields(QStringLiteral("人民文学出版社"))));
  }
};

QTEST_MAIN(TestPublisherPicker)
#include "tst_publisherpicker.moc"
