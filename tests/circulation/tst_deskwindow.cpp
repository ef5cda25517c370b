/*
 * Drives the book and periodical lending desks end to end through the main window, on a fresh test
 * database per data row. Each test seeds readers, categories, items and loans with the fixture
 * helpers, builds a DeskWindow, then types, scans, clicks or tabs as an operator would, and checks
 * the panels, grids and database rows. Messages go through Prompt's scripting, which init() resets
 * before each test and shownTexts() reads back, so most tests see message texts without a box
 * appearing. Pickers are driven inside their own modal loop through whilePickerShown. Each
 * DeskWindow fixes the workstation date to kToday and clears it when it goes.
 */
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "DeskFixture.h"
#include "circulation/deskwindow/TQKJYGLForm.h"
#include "circulation/deskwindow/TTSJYGLForm.h"
#include "circulation/pickers/TChooseReaderForm.h"
#include "platform/Clock.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "platform/widgets/NullableDateEdit.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "support/SmallScreen.h"
#include "support/TestDatabase.h"

using namespace deskfixture;
using circulation::LendingDeskForm;
using platform::Prompt;

namespace {

// The main window on the test database with both desks registered, fine rates of 0.1 (books)
// and 0.5 (periodicals) a day, an operator logged in and today fixed; the desk of `kind`
// opened from its menu entry.
class DeskWindow {
 public:
  // Order matters: the fine-rate rows and the fixed today are written before the main form is
  // built. Both desks are registered before its start values load and before open() runs their
  // menu entries. `kind` picks the desk as open() does, and `window` is null if the opened child
  // is no LendingDeskForm.
  DeskWindow(const db::Database& database, int kind) {
    // XTCS rows 2 and 3 carry the daily rates the fine checks rely on: three days overdue gives
    // 0.3 at the book desk and 1.5 at the periodical desk.
    db::Query(database, QStringLiteral("UPDATE XTCS SET CSSZ = '0.1' WHERE CSBH = 2")).exec();
    db::Query(database, QStringLiteral("UPDATE XTCS SET CSSZ = '0.5' WHERE CSBH = 3")).exec();
    // Every date the tests expect is counted from kToday, so the desk must see this day and not
    // the machine's clock.
    platform::setWorkstationTodayForTesting(kToday);
    main_ = std::make_unique<shell::TBookMainForm>(values_, database, shell::Edition::Standalone, QString());
    circulation::TTSJYGLForm::registerWith(*main_);
    circulation::TQKJYGLForm::registerWith(*main_);
    main_->loadStartValues();
    // The operator name goes into values_, the object handed to the main form above, after
    // loadStartValues has run.
    values_.OperatorName = kOperator;
    main_->show();
    // The main window is made active before the desk opens, so the focus checks in the tests start
    // from an active window.
    activate();
    window = open(kind);
  }

  // The main window active again, as after a modal picker closes.
  void activate() {
    // A modal picker or message box takes the active window away, and tests call this afterwards
    // so keyboard focus can return to the desk's controls. A timeout only warns, leaving the next
    // focus check to fail with its own message.
    QApplication::setActiveWindow(main_.get());
    if (!QTest::qWaitForWindowActive(main_.get())) qWarning("the main window did not become active");
  }
  ~DeskWindow() {
    main_.reset();  // the pickers go with it, before the connection
    // An empty date is passed only after the main form is gone, so the next test does not inherit
    // kToday.
    platform::setWorkstationTodayForTesting(QDate());
  }

  // Runs the menu entry of the desk's kind, then asks the window registry for the child opened
  // under the same name. The cast yields null when that child is missing or of another class. A
  // test calls this again to open the second desk beside the first, which leaves `window`
  // unchanged.
  LendingDeskForm* open(int kind) {
    main_->runEntry(kind == 0 ? QStringLiteral("M_TSJYGL") : QStringLiteral("M_QKJYGL"));
    return qobject_cast<LendingDeskForm*>(
        main_->windows().openChild(kind == 0 ? QStringLiteral("M_TSJYGL") : QStringLiteral("M_QKJYGL")));
  }
  shell::TBookMainForm& main() { return *main_; }

  // The desk opened by the constructor; a later open() does not update it.
  LendingDeskForm* window = nullptr;

 private:
  // Declared before main_, so it is built before, and destroyed after, the main form that receives
  // it.
  shell::ProgramValues values_;
  std::unique_ptr<shell::TBookMainForm> main_;
};

// Types into a box and leaves it with Enter, as a scanner does.
void scan(QLineEdit* box, const QString& text) {
  // Focus is set first so that Enter later makes the box lose it, and selectAll makes the typed
  // text replace whatever an earlier scan left. A failed QVERIFY here returns from this helper
  // only, and the calling test goes on.
  box->setFocus();
  QVERIFY(box->hasFocus());
  box->selectAll();
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
  // The desk moves focus away on Enter; if the focus is still in the box, the scan was not taken.
  QVERIFY(!box->hasFocus());
}

// The first QToolButton child of the box, which is its "…" or calendar button in these tests; null
// when the box has none.
QToolButton* buttonOf(QLineEdit* box) {
  return box->findChild<QToolButton*>();
}

// Shows a picker modally as its caller does and runs `whileShown` inside.
void whilePickerShown(const std::function<void()>& open, const std::function<void()>& whileShown) {
  // The zero timer is queued before open() starts the picker's modal loop, so `whileShown` runs
  // inside that loop while the picker is up. If `open` showed nothing modal, `whileShown` would
  // run only after it returned.
  QTimer::singleShot(0, whileShown);
  open();
}

// Every row whose Code equals `code` becomes current, so with duplicates the last one wins. With
// no match, the current row is left as it was and OK is still pressed.
void pickRow(circulation::PickerForm& picker, const QString& code) {
  for (int row = 0; row < picker.list().rowCount(); ++row)
    if (picker.list().model()->value(row, QStringLiteral("Code")).toString() == code)
      picker.list().setCurrentRow(row);
  picker.OkBtnClick();
}

// Writes straight to the Readers table, behind any list a picker has already read, so that a
// reader is refused at pick time.
void setReaderState(const db::Database& database, int readerId, int state) {
  db::Query(database, QStringLiteral("UPDATE Readers SET State = :s WHERE ID = :id"))
      .bind(QStringLiteral(":s"), state)
      .bind(QStringLiteral(":id"), readerId)
      .exec();
}

// Takes and clears what Prompt recorded since the last call, so each check sees only the messages
// of the step before it.
QStringList shownTexts() {
  QStringList texts;
  for (const platform::ShownPrompt& shown : Prompt::takeShown()) texts << shown.text;
  return texts;
}

// Titles in column-position order, so a grid's whole layout can be compared in one QCOMPARE.
QStringList gridTitles(const platform::DataGrid* grid) {
  QStringList titles;
  for (int position = 0; position < grid->columnCount(); ++position) titles << grid->columnTitle(position);
  return titles;
}

// Names the barcode field of a current-loan row: kind 0 reads the book field, any other kind the
// periodical one.
QString itemBarCodeField(int kind) {
  return kind == 0 ? QStringLiteral("TsBarCode") : QStringLiteral("QKBarCode");
}

// Goes to `button` by Tab from the focused control and presses it by Enter, as an operator
// without a mouse does.
void pressByKeys(QPushButton* button) {
  // At most ten Tabs; if the button is not reached by then, the QCOMPARE below fails instead of
  // the loop running forever.
  for (int step = 0; step < 10 && QApplication::focusWidget() != button; ++step)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), button);
  // Return on the focused button presses it, so the press comes from the keyboard and the focus
  // stays on the button unless the desk moves it.
  QTest::keyClick(button, Qt::Key_Return);
}

// The focus in the item's barcode box, shown, with all its text selected for the next scan.
void expectAwaitingScan(LendingDeskForm* window, const QString& barCode) {
  // Checks the focus, then visibility, then the whole text, then that the selection equals the
  // whole text, so the next typed scan replaces the barcode. With an empty `barCode`, the last two
  // checks only confirm that the box is empty.
  QLineEdit* box = window->TSBarCodeTextEdit;
  QCOMPARE(QApplication::focusWidget(), box);
  QVERIFY(box->isVisible());
  QCOMPARE(box->text(), barCode);
  QCOMPARE(box->selectedText(), barCode);
}

}  // namespace

// Each private slot is one test run by QTEST_MAIN. A slot with a _data partner runs once per data
// row; those rows carry the engine and, where addKindRows fills them, the desk kind.
class TestDeskWindow : public QObject {
  Q_OBJECT

 private slots:
  // Points LIBRARY_PROGRAM_DIR at an empty temporary folder for the whole run. programFolder_
  // lives as long as the test object, so the folder exists until the last test ends.
  void initTestCase() { qputenv("LIBRARY_PROGRAM_DIR", programFolder_.path().toLocal8Bit()); }
  // Runs before every test with an empty answer list, so no scripted answer or recorded message
  // from one test carries into the next.
  void init() { Prompt::scriptAnswers({}); }

  // A date box may be empty or hold a text that is no date; its calendar writes a date.
  void dateBoxTakesEmptyAndNonDates() {
    // A fresh box has no date. Each non-date text (letters, an impossible 30 February, blanks)
    // must then read back as an invalid QDate rather than a corrected one.
    platform::NullableDateEdit box;
    QCOMPARE(box.date(), QDate());
    for (const char* notADate : {"abc", "2024-02-30", "  "}) {
      box.setText(QLatin1String(notADate));
      QCOMPARE(box.date(), QDate());
    }
    // Dashes, slashes, surrounding blanks and eight digits without separators all name the same
    // day.
    for (const char* date : {"2024-03-05", "2024/3/5", " 2024-3-5 ", "20240305"}) {
      box.setText(QLatin1String(date));
      QCOMPARE(box.date(), QDate(2024, 3, 5));
    }
    // Clearing the date empties the text, so an empty box and a null date stand for each other.
    box.setDate(QDate());
    QCOMPARE(box.text(), QString());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setText(QStringLiteral("2024-03-31"));
    // The box must be shown before its button is clicked; the calendar opens on the typed 31 March
    // with its day grid focused.
    QTest::mouseClick(buttonOf(&box), Qt::LeftButton);
    QVERIFY(box.calendar() && box.calendar()->isVisible());
    QWidget* days = QApplication::focusWidget();
    QVERIFY(days && box.calendar()->isAncestorOf(days));
    // Right moves from 31 March across the month end to 1 April, and Return writes that day back
    // in yyyy-MM-dd form and closes the calendar.
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    QCOMPARE(box.text(), QStringLiteral("2024-04-01"));
    QVERIFY(!box.calendar()->isVisible());
  }

  // Rows supply `kind`: 0 is the book desk, and any other value is the periodical desk, as
  // DeskWindow::open maps it.
  void captionsGridsAndFirstPanel_data() { addKindRows(); }
  void captionsGridsAndFirstPanel() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    DeskWindow desk(fixture.database(), kind);
    LendingDeskForm* window = desk.window;
    QVERIFY(window);
    // The desk's own widget sits in an MDI subwindow, so the maximized state is read from its
    // parent.
    QVERIFY(window->parentWidget()->isMaximized());
    const QString item = kind == 0 ? QStringLiteral("图书") : QStringLiteral("期刊");
    // The title and the tab captions join the kind word to a fixed suffix; the second outer tab's
    // caption is the same for both kinds.
    QCOMPARE(window->windowTitle(), item + QStringLiteral("借阅管理"));
    QCOMPARE(window->PageControl->tabText(0), item + QStringLiteral("借还业务处理"));
    QCOMPARE(window->PageControl->tabText(1), QStringLiteral("丢失找回业务处理"));
    QCOMPARE(window->InnerPageControl->tabText(3), item + QStringLiteral("丢失业务记录"));
    // The periodical desk opens on its loss panel, the book desk on lending.
    QCOMPARE(window->InnerPageControl->currentIndex(), kind == 0 ? 0 : 3);
    fitsA1024Screen(desk.main(), window);
    QCOMPARE(window->ZJTSDBGridEh->frozenColumnCount(), kind == 0 ? 2 : 4);
    // The book desk checks the current-loan grid's full title list and the reader box bound to
    // TSCS. The periodical desk checks the lost grid's titles and its year and issue boxes.
    if (kind == 0) {
      QCOMPARE(gridTitles(window->ZJTSDBGridEh),
               (QStringList{"借阅日期", "图书名称", "借阅押金", "借阅经办人", "应还日期", "延期次数",
                            "延期日期", "延期经办", "记录编号", "图书编号", "图书条码"}));
      QCOMPARE(window->readerBox(QStringLiteral("TSCS"))->objectName(), QStringLiteral("TSCSDBTextEdit"));
    } else {
      QCOMPARE(
          gridTitles(window->TSDSDBGridEh),
          (QStringList{"借阅日期", "期刊名称", "年度", "期号", "总期号", "借阅押金", "借阅经办人", "应还日期",
                       "报失日期", "丢失赔偿", "报失经办", "记录编号", "期刊编号", "期刊条码"}));
      QVERIFY(window->QKNDTextEdit && window->QKQHTextEdit);
    }

    // The large button opens the same single window; "返回" closes it.
    desk.main().component(kind == 0 ? QStringLiteral("B_TSJY") : QStringLiteral("B_QKJY"))->trigger();
    // Triggering the large button while the desk is open must not open a second child: the count
    // stays at one, and the close action brings it to zero.
    QCOMPARE(desk.main().windows().openChildren().size(), 1);
    window->CloseBtn->trigger();
    QCOMPARE(desk.main().windows().openChildren().size(), 0);
  }

  // A value longer than its read-only box shows its start, where it is read from.
  void readerPanelShowsTheStartOfLongValues_data() { testsupport::addEngineRows(); }
  void readerPanelShowsTheStartOfLongValues() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 30, 3, 1));
    const QString address =
        QStringLiteral("北京市海淀区中关村南大街甲十八号院北京国际大厦写字楼东塔第二十三层图书馆借阅部");
    db::Query(database, QStringLiteral("UPDATE Readers SET Address = :a WHERE ID = :id"))
        .bind(QStringLiteral(":a"), address)
        .bind(QStringLiteral(":id"), reader)
        .exec();
    DeskWindow desk(database, 0);
    QLineEdit* box = desk.window->readerBox(QStringLiteral("Address"));
    // This check makes sure the address really overflows the box; without it, a cursor at 0 would
    // prove nothing.
    QVERIFY(box->fontMetrics().horizontalAdvance(address) > box->width());

    scan(desk.window->BarCodeTextEdit, QStringLiteral("B1"));
    QCOMPARE(box->text(), address);
    // QLineEdit::setText leaves the cursor at the end, so position 0 means the desk moved it back
    // to the start.
    QCOMPARE(box->cursorPosition(), 0);
  }

  // A reader refused for its state is not identified: the panel, both lists, the
  // number and the due date are emptied; the scanned barcode stays.
  void refusedReaderLeavesEverythingEmpty_data() {
    // States 1 to 4 each bring their own message, while state 7 is refused with no message at all.
    // Every row exists once per engine.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("message");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:lost", engine) << 1 << QStringLiteral("该读者已经挂失！");
      QTest::addRow("%s:suspended", engine) << 2 << QStringLiteral("该读者已经暂停！");
      QTest::addRow("%s:expired", engine) << 3 << QStringLiteral("该读者已经过期！");
      QTest::addRow("%s:cancelled", engine) << 4 << QStringLiteral("该读者已经注销！");
      QTest::addRow("%s:unknown-state", engine) << 7 << QString();
    }
  }
  void refusedReaderLeavesEverythingEmpty() {
    QFETCH(int, state);
    QFETCH(QString, message);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    // R1 is identified first, with one current loan due in five days and one added with a trailing
    // 3, which the lost list shows. The refusal must then empty both lists.
    const int category = addCategory(database, 30, 3, 1);
    const int shown = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), category);
    const int book = addItem(database, kindOf(0), QStringLiteral("T1"), QStringLiteral("TB1"), 3, 1);
    addLoan(database, kindOf(0), book, shown, kToday.addDays(5));
    addLoan(database, kindOf(0), book, shown, kToday.addDays(-5), 3);
    addReader(database, QStringLiteral("R2"), QStringLiteral("B2"), category, state);
    DeskWindow desk(database, 0);
    LendingDeskForm* window = desk.window;

    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    QCOMPARE(window->readerBox(QStringLiteral("Code"))->text(), QStringLiteral("R1"));
    QCOMPARE(window->currentLoans()->rowCount(), 1);
    QCOMPARE(window->lostItems()->rowCount(), 1);
    QVERIFY(shownTexts().isEmpty());

    scan(window->BarCodeTextEdit, QStringLiteral("B2"));
    // An unknown state refuses silently: the expected list is empty rather than holding one empty
    // string.
    QCOMPARE(shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(!window->desk().hasReader());
    // The scanned barcode stays for correcting, while the number box and due date are cleared.
    QCOMPARE(window->BarCodeTextEdit->text(), QStringLiteral("B2"));
    QCOMPARE(window->CodeButtonEdit->text(), QString());
    QCOMPARE(window->YHRQDateEdit->text(), QString());
    for (const char* column : {"BarCode", "Code", "Name", "TypeName", "TSSL", "TSCS"})
      QCOMPARE(window->readerBox(QLatin1String(column))->text(), QString());
    // The grids' view models, not only the desk's datasets, must be empty, so no row of R1 remains
    // on screen.
    QCOMPARE(window->ZJTSDBGridEh->view()->model()->rowCount(), 0);
    QCOMPARE(window->TSDSDBGridEh->view()->model()->rowCount(), 0);
  }

  // A loan three days overdue: the return panel proposes three days' fine, the renewal panel
  // the old due date plus the category's loan days.
  void overdueLoanProposesFineAndRenewal_data() { addKindRows(); }
  void overdueLoanProposesFineAndRenewal() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    // The category gives 25 loan days, and the loan fell due three days before kToday.
    const int category = addCategory(database, 25, 3, 1);
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), category);
    const int item = addItem(database, kindOf(kind), QStringLiteral("T1"), QStringLiteral("TB1"), 3, 1);
    const QDate due = kToday.addDays(-3);
    addLoan(database, kindOf(kind), item, reader, due);
    DeskWindow desk(database, kind);
    LendingDeskForm* window = desk.window;

    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    QCOMPARE(window->readerBox(QStringLiteral("Name"))->text(), QStringLiteral("读者"));
    QCOMPARE(window->CodeButtonEdit->text(), QStringLiteral("R1"));
    // The proposed due date for a new loan is kToday + 25 days.
    QCOMPARE(window->YHRQDateEdit->date(), kToday.addDays(25));
    // Overdue fine: 3 days × 0.1 = 0.3 for books, and 3 × 0.5 = 1.5 for periodicals, from the
    // rates DeskWindow writes.
    QCOMPARE(window->CQFKTextEdit->text(), kind == 0 ? QStringLiteral("0.3") : QStringLiteral("1.5"));
    // Renewal proposes the old due date plus 25 days, that is kToday + 22, not a date counted from
    // today.
    QCOMPARE(window->XJYHRQDateEdit->date(), due.addDays(25));
    // The panels show the current loan.
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("GHBarCodeEdit"))->text(), QStringLiteral("TB1"));
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("DSYHRQEdit"))->text(),
             due.toString(QStringLiteral("yyyy-MM-dd")));
    QVERIFY(shownTexts().isEmpty());
  }

  // Barcodes are found whatever their letter case; one not in the archive empties the item.
  void itemLookup_data() { addKindRows(); }
  void itemLookup() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    // The stored barcode is upper case. The two counts given here appear in the KCZL and JYSL
    // boxes, and YYSL stays 0.
    const int item = addItem(database, kindOf(kind), QStringLiteral("T-01"), QStringLiteral("ABC-1"), 2, 1);
    DeskWindow desk(database, kind);
    LendingDeskForm* window = desk.window;

    // A lower-case scan; the box is then rewritten with the stored spelling.
    scan(window->TSBarCodeTextEdit, QStringLiteral("abc-1"));
    QCOMPARE(window->desk().item().selectedId, item);
    QCOMPARE(window->TSBarCodeTextEdit->text(), QStringLiteral("ABC-1"));
    QCOMPARE(window->TSCodeTextEdit->text(), QStringLiteral("T-01"));
    QCOMPARE(window->TsNameButtonEdit->text(), QStringLiteral("书名T-01"));
    QCOMPARE(window->TSKCZLTextEdit->text(), QStringLiteral("2"));
    QCOMPARE(window->TSJYSLTextEdit->text(), QStringLiteral("1"));
    QCOMPARE(window->TSYYSLTextEdit->text(), QStringLiteral("0"));
    if (kind == 1) QCOMPARE(window->QKNDTextEdit->text(), QStringLiteral("2024"));

    // An unknown barcode makes selectedId -1 and keeps the typed text for correcting. Every item
    // box is emptied, and no message is shown.
    scan(window->TSBarCodeTextEdit, QStringLiteral("NOPE"));
    QCOMPARE(window->desk().item().selectedId, -1);
    QCOMPARE(window->TSBarCodeTextEdit->text(), QStringLiteral("NOPE"));
    for (QLineEdit* box : {window->TSCodeTextEdit, static_cast<QLineEdit*>(window->TsNameButtonEdit),
                           window->TSKCZLTextEdit, window->TSJYSLTextEdit, window->TSYYSLTextEdit})
      QCOMPARE(box->text(), QString());
    if (kind == 1) QCOMPARE(window->QKNDTextEdit->text(), QString());
    QVERIFY(shownTexts().isEmpty());
  }

  // The picker hands its reader to the desk; one cancelled since the picker read its list is
  // refused with its state's message and the reader shown before stays.
  void readerPicker_data() { testsupport::addEngineRows(); }
  void readerPicker() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const int category = addCategory(database, 30, 3, 1);
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), category);
    const int later = addReader(database, QStringLiteral("R2"), QStringLiteral("B2"), category);
    DeskWindow desk(database, 0);
    LendingDeskForm* window = desk.window;
    // The test relies on the reader "…" button showing this same instance; otherwise pickRow would
    // act on a window that is not up.
    auto& picker = circulation::TChooseReaderForm::instance(database, window);

    whilePickerShown([&] { buttonOf(window->CodeButtonEdit)->click(); },
                     [&] { pickRow(picker, QStringLiteral("R1")); });
    QCOMPARE(window->CodeButtonEdit->text(), QStringLiteral("R1"));
    QCOMPARE(window->BarCodeTextEdit->text(), QStringLiteral("B1"));
    QCOMPARE(window->readerBox(QStringLiteral("Code"))->text(), QStringLiteral("R1"));
    // Picking R1 also fills the card barcode and proposes kToday + 30 from the category's 30 days.
    QCOMPARE(window->YHRQDateEdit->date(), kToday.addDays(30));

    // R2 is cancelled (state 4) in the database only, so the picker still offers it. Picking it
    // must bring the cancelled message and keep R1 on every panel.
    setReaderState(database, later, 4);
    whilePickerShown([&] { buttonOf(window->CodeButtonEdit)->click(); },
                     [&] { pickRow(picker, QStringLiteral("R2")); });
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("该读者已经注销！")});
    QCOMPARE(window->desk().reader().code, QStringLiteral("R1"));
    QCOMPARE(window->CodeButtonEdit->text(), QStringLiteral("R1"));
    QCOMPARE(window->readerBox(QStringLiteral("Code"))->text(), QStringLiteral("R1"));
  }

  // Leaving the number box looks the reader up; pressing its "…" does not leave it.
  void leavingLooksUpButThePickerButtonDoesNot_data() { testsupport::addEngineRows(); }
  void leavingLooksUpButThePickerButtonDoesNot() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 30, 3, 1));
    DeskWindow desk(database, 0);
    LendingDeskForm* window = desk.window;
    auto& picker = circulation::TChooseReaderForm::instance(database, window);

    // R1 is typed without Enter, so the box still holds text not yet looked up when its button is
    // clicked.
    window->CodeButtonEdit->setFocus();
    QVERIFY(window->CodeButtonEdit->hasFocus());
    QTest::keyClicks(window->CodeButtonEdit, QStringLiteral("R1"));
    bool identifiedWhileShown = true;
    whilePickerShown([&] { QTest::mouseClick(buttonOf(window->CodeButtonEdit), Qt::LeftButton); },
                     [&] {
                       // Read while the picker is up: the click on the button must not have
                       // counted as leaving the box.
                       identifiedWhileShown = window->desk().hasReader();
                       picker.CencelBtnClick();
                     });
    QVERIFY(!identifiedWhileShown);
    QVERIFY(!window->desk().hasReader());
    QCOMPARE(window->CodeButtonEdit->text(), QStringLiteral("R1"));

    // Once the picker is gone, the main window is made active again. The focus must be back in the
    // number box, where Return looks R1 up and fills the card barcode.
    desk.activate();
    QVERIFY(window->CodeButtonEdit->hasFocus());
    QTest::keyClick(window->CodeButtonEdit, Qt::Key_Return);
    QVERIFY(window->desk().hasReader());
    QCOMPARE(window->BarCodeTextEdit->text(), QStringLiteral("B1"));
    QCOMPARE(window->readerBox(QStringLiteral("Name"))->text(), QStringLiteral("读者"));

    // Going over to another child window does not leave the box either.
    window->BarCodeTextEdit->setFocus();
    // NOBODY would be refused if it were looked up. Opening the periodical desk moves the focus to
    // another child, and a reader still identified with no message shows that no look-up ran.
    window->BarCodeTextEdit->setText(QStringLiteral("NOBODY"));
    QVERIFY(desk.open(1));
    QVERIFY(window->desk().hasReader());
    QVERIFY(shownTexts().isEmpty());
  }

  // A button pressed while the item's barcode box still holds text not yet looked up (the
  // button took no focus): the look-up runs first and the operation takes that item.
  void operationLooksUpTheTypedItemFirst_data() { testsupport::addEngineRows(); }
  void operationLooksUpTheTypedItemFirst() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 30, 3, 1));
    addItem(database, kindOf(0), QStringLiteral("T1"), QStringLiteral("TB1"), 1);
    const int typed = addItem(database, kindOf(0), QStringLiteral("T2"), QStringLiteral("TB2"), 1);
    DeskWindow desk(database, 0);
    LendingDeskForm* window = desk.window;

    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    scan(window->TSBarCodeTextEdit, QStringLiteral("TB1"));
    window->TSBarCodeTextEdit->setFocus();
    window->TSBarCodeTextEdit->setText(QStringLiteral("TB2"));
    // click() presses the button without moving focus, so the typed TB2 has not been left. The
    // desk must look TB2 up before lending and lend it instead of TB1.
    window->JYQRBtn->click();
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("完成借阅处理！")});
    QCOMPARE(window->desk().item().selectedId, typed);
    QCOMPARE(counter(database, kindOf(0), typed, QStringLiteral("JYSL")), 1);
  }

  // A lend or a refusal pressed by keys leaves the focus in the item's barcode box, its text
  // selected: a second Enter looks the item up again and lends nothing, the next scan
  // replaces the barcode and identifies the next item.
  void lendByKeysAwaitsTheNextScan_data() { addKindRows(); }
  void lendByKeysAwaitsTheNextScan() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    // The category gives 14 loan days, and each item is added with a single count of 3.
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 14, 5, 1));
    const int first = addItem(database, kindOf(kind), QStringLiteral("T1"), QStringLiteral("TB1"), 3);
    const int next = addItem(database, kindOf(kind), QStringLiteral("T2"), QStringLiteral("TB2"), 3);
    DeskWindow desk(database, kind);
    LendingDeskForm* window = desk.window;
    // The lending panel is chosen explicitly because the periodical desk opens on its loss panel.
    window->InnerPageControl->setCurrentIndex(0);
    const QString loans =
        QStringLiteral("SELECT count(*) FROM %1 WHERE ReaderId = :v").arg(kindOf(kind).loanTable);

    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    // The first press comes with no item chosen: the desk asks for an item and still leaves the
    // focus in the empty barcode box.
    pressByKeys(window->JYQRBtn);
    QCOMPARE(shownTexts(),
             QStringList{kind == 0 ? QStringLiteral("请选定图书") : QStringLiteral("请选定期刊")});
    expectAwaitingScan(window, QString());

    // Keys go to whatever has focus, so a wrong focus would send the barcode elsewhere and fail
    // the item check.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("TB1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(window->desk().item().selectedId, first);
    pressByKeys(window->JYQRBtn);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("完成借阅处理！")});
    expectAwaitingScan(window, QStringLiteral("TB1"));

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("TB2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(window->desk().item().selectedId, next);
    QCOMPARE(window->TSCodeTextEdit->text(), QStringLiteral("T2"));
    pressByKeys(window->JYQRBtn);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("完成借阅处理！")});
    expectAwaitingScan(window, QStringLiteral("TB2"));

    // The extra Enter in the same box only looks TB2 up again, with no message and no third loan.
    // Two loan rows, and both JYSL counters at 1, show that nothing was lent twice.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(shownTexts().isEmpty());
    QCOMPARE(window->desk().item().selectedId, next);
    QCOMPARE(countRows(database, loans, reader), 2);
    QCOMPARE(window->currentLoans()->rowCount(), 2);
    QCOMPARE(counter(database, kindOf(kind), first, QStringLiteral("JYSL")), 1);
    QCOMPARE(counter(database, kindOf(kind), next, QStringLiteral("JYSL")), 1);
    QVERIFY(desk.window->desk().hasReader());
  }

  // The message shown as a real box and closed by Enter: the focus comes back to the item's
  // barcode box, not to the button, and the next Enter lends nothing.
  void messageClosedByEnterLeavesTheFocusForTheNextScan_data() { testsupport::addEngineRows(); }
  void messageClosedByEnterLeavesTheFocusForTheNextScan() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 14, 5, 1));
    const int item = addItem(database, kindOf(0), QStringLiteral("T1"), QStringLiteral("TB1"), 3);
    DeskWindow desk(database, 0);
    LendingDeskForm* window = desk.window;
    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    scan(window->TSBarCodeTextEdit, QStringLiteral("TB1"));

    // Prompt now shows a real QMessageBox. Scripting is restored right after the press so that the
    // later checks see recorded texts again.
    Prompt::stopScripting();
    QString shown;
    QTimer closer;
    // Polls every 20 ms, also from inside the box's own modal loop. The first time a QMessageBox
    // is the active modal widget, the timer stops, keeps the box's text and closes the box with
    // Return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      closer.stop();
      shown = box->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    closer.start(20);
    // Returns only after the box closes, since the message is shown modally from the press.
    pressByKeys(window->JYQRBtn);
    Prompt::scriptAnswers({});
    QCOMPARE(shown, QStringLiteral("完成借阅处理！"));
    desk.activate();  // as the window manager does when the box has gone
    // The focus must land in the item's barcode box with TB1 selected, not on the button, where a
    // second Return would lend again.
    QCOMPARE(QApplication::focusWidget(), window->TSBarCodeTextEdit);
    QCOMPARE(window->TSBarCodeTextEdit->selectedText(), QStringLiteral("TB1"));

    // Return here only looks TB1 up again: one loan row remains, and JYSL stays at 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(shownTexts().isEmpty());
    QCOMPARE(countRows(database,
                       QStringLiteral("SELECT count(*) FROM %1 WHERE ReaderId = :v").arg(kindOf(0).loanTable),
                       reader),
             1);
    QCOMPARE(counter(database, kindOf(0), item, QStringLiteral("JYSL")), 1);
  }

  // A return pressed by keys takes back the current loan only: the focus goes to the item's
  // barcode box, so a second Enter does not return the reader's next loan.
  void returnByKeysAwaitsTheNextScan_data() { addKindRows(); }
  void returnByKeysAwaitsTheNextScan() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 30, 3, 1));
    // Two loans of the same item, due in three and four days; the item's JYSL count starts at 2.
    const int item = addItem(database, kindOf(kind), QStringLiteral("T1"), QStringLiteral("TB1"), 3, 2);
    addLoan(database, kindOf(kind), item, reader, kToday.addDays(3));
    addLoan(database, kindOf(kind), item, reader, kToday.addDays(4));
    DeskWindow desk(database, kind);
    LendingDeskForm* window = desk.window;
    const QString open = QStringLiteral("SELECT count(*) FROM %1 WHERE ReaderId = :v AND STATE = 0")
                             .arg(kindOf(kind).loanTable);

    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    // On the return panel, the click puts the focus in its SHPC box, from which Tab reaches the
    // return button.
    window->InnerPageControl->setCurrentIndex(2);
    QTest::mouseClick(window->SHPCTextEdit, Qt::LeftButton);
    pressByKeys(window->TSGHBtn);
    QCOMPARE(shownTexts(),
             QStringList{kind == 0 ? QStringLiteral("完成图书归还！") : QStringLiteral("完成期刊归还！")});
    expectAwaitingScan(window, QString());

    // Return in the empty box takes back nothing: one open loan (STATE 0) remains, the grid shows
    // one row, and JYSL went from 2 to 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(shownTexts().isEmpty());
    QCOMPARE(countRows(database, open, reader), 1);
    QCOMPARE(window->currentLoans()->rowCount(), 1);
    QCOMPARE(counter(database, kindOf(kind), item, QStringLiteral("JYSL")), 1);
    QVERIFY(window->desk().hasReader());
  }

  // "借阅确认" lends the scanned item to the scanned reader; the loan shows in the grid.
  void lendThroughTheWindow_data() { addKindRows(); }
  void lendThroughTheWindow() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 14, 3, 1));
    const int item = addItem(database, kindOf(kind), QStringLiteral("T1"), QStringLiteral("TB1"), 2);
    DeskWindow desk(database, kind);
    LendingDeskForm* window = desk.window;
    window->InnerPageControl->setCurrentIndex(0);

    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    // Scanned in lower case; the loan row must still carry the stored TB1.
    scan(window->TSBarCodeTextEdit, QStringLiteral("tb1"));
    // The deposit typed here must reach the loan's JYYJ column as 5.
    window->JYYJTextEdit->setText(QStringLiteral("5"));
    QTest::mouseClick(window->JYQRBtn, Qt::LeftButton);

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("完成借阅处理！")});
    QCOMPARE(window->currentLoans()->rowCount(), 1);
    QCOMPARE(window->currentLoans()->value(0, itemBarCodeField(kind)).toString(), QStringLiteral("TB1"));
    QCOMPARE(window->ZJTSDBGridEh->view()->model()->rowCount(), 1);
    QCOMPARE(window->TSJYSLTextEdit->text(), QStringLiteral("1"));
    QCOMPARE(counter(database, kindOf(kind), item, QStringLiteral("JYSL")), 1);
    const QString loans =
        QStringLiteral("SELECT count(*) FROM %1 WHERE ReaderId = :v AND STATE = 0 AND JYYJ = 5")
            .arg(kindOf(kind).loanTable);
    QCOMPARE(countRows(database, loans, reader), 1);
    const int loanId = window->currentLoans()->value(0, QStringLiteral("Id")).toInt();
    // The due date comes from the category: kToday + 14.
    QCOMPARE(db::dateFromValue(loanValue(database, kindOf(kind), loanId, QStringLiteral("YHRQ"))),
             kToday.addDays(14));
  }

  // What the operator types into the due-date and deposit boxes: a date outside the years
  // 1900-9999 is no date (the default due date applies), an amount beyond any library's money
  // is no number (the deposit is 0).
  void typedDueDateAndDeposit_data() {
    // Each row types the deposit first and the due date second. Every rejected date gives the same
    // expected date, and a deposit of 1e308 or 1e12 is stored as 0. By contrast, 0.5, -3 and the
    // last day of year 9999 pass unchanged.
    QTest::addColumn<QString>("dueText");
    QTest::addColumn<QString>("depositText");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<double>("deposit");
    const QDate fallback = kToday.addDays(30);
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:negative year", engine) << "-2026-01-01"
                                                << "5" << fallback << 5.0;
      QTest::addRow("%s:before 1900", engine) << "1899-12-31"
                                              << "0.5" << fallback << 0.5;
      QTest::addRow("%s:five-digit year", engine) << "10000-01-01"
                                                  << "" << fallback << 0.0;
      QTest::addRow("%s:huge deposit", engine) << "2024-04-01"
                                               << "1e308" << QDate(2024, 4, 1) << 0.0;
      QTest::addRow("%s:deposit at the bound", engine) << "2024/4/2"
                                                       << "1e12" << QDate(2024, 4, 2) << 0.0;
      QTest::addRow("%s:last year", engine) << "9999-12-31"
                                            << "-3" << QDate(9999, 12, 31) << -3.0;
    }
  }
  void typedDueDateAndDeposit() {
    QFETCH(QString, dueText);
    QFETCH(QString, depositText);
    QFETCH(QDate, due);
    QFETCH(double, deposit);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 14, 3, 1));
    addItem(database, kindOf(0), QStringLiteral("T1"), QStringLiteral("TB1"), 2);
    DeskWindow desk(database, 0);
    LendingDeskForm* window = desk.window;
    window->InnerPageControl->setCurrentIndex(0);

    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    scan(window->TSBarCodeTextEdit, QStringLiteral("TB1"));
    // Each box is emptied with Delete after selectAll and then typed key by key, so the desk
    // parses what an operator would type rather than a value set by code.
    for (const auto& [box, text] : {std::pair<QLineEdit*, QString>{window->JYYJTextEdit, depositText},
                                    std::pair<QLineEdit*, QString>{window->YHRQDateEdit, dueText}}) {
      box->setFocus();
      box->selectAll();
      QTest::keyClick(box, Qt::Key_Delete);
      QTest::keyClicks(box, text);
    }
    // The lend succeeds for every row; only the stored YHRQ and JYYJ differ between rows.
    QTest::mouseClick(window->JYQRBtn, Qt::LeftButton);

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("完成借阅处理！")});
    const int loanId = window->currentLoans()->value(0, QStringLiteral("Id")).toInt();
    QCOMPARE(db::dateFromValue(loanValue(database, kindOf(0), loanId, QStringLiteral("YHRQ"))), due);
    QCOMPARE(loanValue(database, kindOf(0), loanId, QStringLiteral("JYYJ")).toDouble(), deposit);
  }

  // A database failure while a reader is looked up is reported once: the desk does not go on
  // to reopen the lists and fail a second time.
  void failedReaderLookupReportedOnce_data() { testsupport::addEngineRows(); }
  void failedReaderLookupReportedOnce() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 30, 3, 1));
    DeskWindow desk(database, 0);
    LendingDeskForm* window = desk.window;
    // Readers and TSJYJL are renamed so that the reader look-up fails, and a query on TSJYJL would
    // fail too if the desk went on to it.
    const auto rename = [&](const QString& from, const QString& to) {
      database.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to));
    };
    rename(QStringLiteral("Readers"), QStringLiteral("Readers_away"));
    rename(QStringLiteral("TSJYJL"), QStringLiteral("TSJYJL_away"));

    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    const QStringList shown = shownTexts();
    // The names are restored before any check, because a failing QCOMPARE returns from the test at
    // once and would otherwise leave the tables renamed.
    rename(QStringLiteral("Readers_away"), QStringLiteral("Readers"));
    rename(QStringLiteral("TSJYJL_away"), QStringLiteral("TSJYJL"));
    // Exactly one message: the failure stopped the desk before it reopened the lists.
    QCOMPARE(shown.size(), 1);
    QVERIFY(!window->desk().hasReader());
    QCOMPARE(window->BarCodeTextEdit->text(), QStringLiteral("B1"));

    // The database back, the same scan identifies the reader without a message.
    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    QVERIFY(shownTexts().isEmpty());
    QCOMPARE(window->readerBox(QStringLiteral("Code"))->text(), QStringLiteral("R1"));
  }

  // "归还确认" takes the current loan back with the proposed fine and the typed damage.
  void returnThroughTheWindow_data() { addKindRows(); }
  void returnThroughTheWindow() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 30, 3, 1));
    // Two copies are in stock with one lent, and the loan fell due three days ago.
    const int item = addItem(database, kindOf(kind), QStringLiteral("T1"), QStringLiteral("TB1"), 2, 1);
    const int loan = addLoan(database, kindOf(kind), item, reader, kToday.addDays(-3));
    DeskWindow desk(database, kind);
    LendingDeskForm* window = desk.window;
    window->InnerPageControl->setCurrentIndex(2);

    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    // The typed SHPC of 2 goes into the loan row, while the fine is left as the desk proposed it.
    window->SHPCTextEdit->setText(QStringLiteral("2"));
    QTest::mouseClick(window->TSGHBtn, Qt::LeftButton);

    const QString done = kind == 0 ? QStringLiteral("完成图书归还！") : QStringLiteral("完成期刊归还！");
    QCOMPARE(shownTexts(), QStringList{done});
    QCOMPARE(window->currentLoans()->rowCount(), 0);
    // After a return the loan's STATE is 2, CQFK holds the 3-day fine of 0.3 or 1.5, and the
    // item's JYSL drops from 1 to 0.
    QCOMPARE(loanValue(database, kindOf(kind), loan, QStringLiteral("STATE")).toInt(), 2);
    QCOMPARE(loanValue(database, kindOf(kind), loan, QStringLiteral("CQFK")).toDouble(),
             kind == 0 ? 0.3 : 1.5);
    QCOMPARE(loanValue(database, kindOf(kind), loan, QStringLiteral("SHPC")).toDouble(), 2.0);
    QCOMPARE(counter(database, kindOf(kind), item, QStringLiteral("JYSL")), 0);
    // The typed amounts stay in their boxes.
    QCOMPARE(window->SHPCTextEdit->text(), QStringLiteral("2"));
  }

  // The item's panel shows its counts as they stand after each operation: after the return
  // also the reservation another workstation made meanwhile.
  void itemPanelFollowsLendAndReturn_data() { addKindRows(); }
  void itemPanelFollowsLendAndReturn() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    // The category gives 14 loan days, and the item has a count of 2 with nothing lent.
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 14, 3, 1));
    const int item = addItem(database, kindOf(kind), QStringLiteral("T1"), QStringLiteral("TB1"), 2);
    DeskWindow desk(database, kind);
    LendingDeskForm* window = desk.window;
    window->InnerPageControl->setCurrentIndex(0);
    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    scan(window->TSBarCodeTextEdit, QStringLiteral("TB1"));
    QTest::mouseClick(window->JYQRBtn, Qt::LeftButton);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("完成借阅处理！")});
    QCOMPARE(window->TSJYSLTextEdit->text(), QStringLiteral("1"));
    QCOMPARE(window->TSYYSLTextEdit->text(), QStringLiteral("0"));

    // A second connection writes YYSL = 1 while the desk's panel still shows 0; the panel must
    // pick the value up when the return reads the item again.
    db::Query(fixture.openAnother(),
              QStringLiteral("UPDATE %1 SET YYSL = 1 WHERE ID = :id").arg(kindOf(kind).archiveTable))
        .bind(QStringLiteral(":id"), item)
        .exec();
    window->InnerPageControl->setCurrentIndex(2);
    QTest::mouseClick(window->TSGHBtn, Qt::LeftButton);
    // Only the number of messages is checked. The panel must show KCZL 2, JYSL back to 0, and the
    // YYSL of 1 written by the other connection.
    QCOMPARE(shownTexts().size(), 1);
    QCOMPARE(window->TSKCZLTextEdit->text(), QStringLiteral("2"));
    QCOMPARE(window->TSJYSLTextEdit->text(), QStringLiteral("0"));
    QCOMPARE(window->TSYYSLTextEdit->text(), QStringLiteral("1"));
  }

  // Another reader replaces the first: the panels and proposals follow the new reader's
  // first loan, even though the grids stand on their first row both times.
  void anotherReaderReplacesTheLoans_data() { addKindRows(); }
  void anotherReaderReplacesTheLoans() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    // The category gives 10 loan days. R1 has one loan due two days ago. R2 has one loan due four
    // days ago, and one added with a trailing 3 that goes to the lost list.
    const int category = addCategory(database, 10, 3, 1);
    const int first = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), category);
    const int second = addReader(database, QStringLiteral("R2"), QStringLiteral("B2"), category);
    const int one = addItem(database, kindOf(kind), QStringLiteral("T1"), QStringLiteral("TB1"), 3, 1);
    const int two = addItem(database, kindOf(kind), QStringLiteral("T2"), QStringLiteral("TB2"), 3, 1);
    addLoan(database, kindOf(kind), one, first, kToday.addDays(-2));
    addLoan(database, kindOf(kind), two, second, kToday.addDays(-4));
    addLoan(database, kindOf(kind), two, second, kToday.addDays(-9), 3);
    DeskWindow desk(database, kind);
    LendingDeskForm* window = desk.window;
    auto* returnBarCode = window->findChild<QLineEdit*>(QStringLiteral("GHBarCodeEdit"));
    auto* foundBarCode = window->findChild<QLineEdit*>(QStringLiteral("ZHBarCodeEdit"));

    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    QCOMPARE(returnBarCode->text(), QStringLiteral("TB1"));
    QCOMPARE(foundBarCode->text(), QString());
    // Renewal for R1 is (kToday − 2) + 10 = kToday + 8, and the found panel is empty because R1
    // has nothing lost.
    QCOMPARE(window->XJYHRQDateEdit->date(), kToday.addDays(8));

    scan(window->BarCodeTextEdit, QStringLiteral("B2"));
    QCOMPARE(returnBarCode->text(), QStringLiteral("TB2"));
    QCOMPARE(foundBarCode->text(), QStringLiteral("TB2"));
    // For R2 everything follows its first loan. Renewal is (kToday − 4) + 10 = kToday + 6, and the
    // fine is 4 × 0.1 = 0.4 or 4 × 0.5 = 2, shown as "2". The found panel shows the lost TB2.
    QCOMPARE(window->XJYHRQDateEdit->date(), kToday.addDays(6));
    QCOMPARE(window->CQFKTextEdit->text(), kind == 0 ? QStringLiteral("0.4") : QStringLiteral("2"));
  }

  // The item's "…" hands the picker's row to the desk, read again; one deleted since the
  // picker read its list is reported and the item shown before stays.
  void itemPicker_data() { addKindRows(); }
  void itemPicker() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const int kept = addItem(database, kindOf(kind), QStringLiteral("T1"), QStringLiteral("TB1"), 2, 1);
    const int gone = addItem(database, kindOf(kind), QStringLiteral("T2"), QStringLiteral("TB2"), 2);
    DeskWindow desk(database, kind);
    LendingDeskForm* window = desk.window;
    // `picker` must be the one the name box's "…" shows, or pickRow would act on a window that is
    // not up.
    circulation::PickerForm& picker = window->look().itemPicker(database, window);

    // T1's JYSL is raised to 2 directly in the database, so the panel shows 2 only if the desk
    // reads the item again at pick time.
    db::Query(database,
              QStringLiteral("UPDATE %1 SET JYSL = 2 WHERE ID = :id").arg(kindOf(kind).archiveTable))
        .bind(QStringLiteral(":id"), kept)
        .exec();
    whilePickerShown([&] { buttonOf(window->TsNameButtonEdit)->click(); },
                     [&] { pickRow(picker, QStringLiteral("T1")); });
    QCOMPARE(window->desk().item().selectedId, kept);
    QCOMPARE(window->TSBarCodeTextEdit->text(), QStringLiteral("TB1"));
    QCOMPARE(window->TsNameButtonEdit->text(), QStringLiteral("书名T1"));
    QCOMPARE(window->TSJYSLTextEdit->text(), QStringLiteral("2"));

    // T2 is deleted while it can still be picked; both desks report it with the same text.
    db::Query(database, QStringLiteral("DELETE FROM %1 WHERE ID = :id").arg(kindOf(kind).archiveTable))
        .bind(QStringLiteral(":id"), gone)
        .exec();
    whilePickerShown([&] { buttonOf(window->TsNameButtonEdit)->click(); },
                     [&] { pickRow(picker, QStringLiteral("T2")); });
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("没有该图书！")});
    QCOMPARE(window->desk().item().selectedId, kept);
    QCOMPARE(window->TSBarCodeTextEdit->text(), QStringLiteral("TB1"));
  }

  // "丢失确认" moves the loan to the lost list; "找回确认" takes it off again with the
  // found panel's own amounts.
  void lossAndFoundThroughTheWindow_data() { addKindRows(); }
  void lossAndFoundThroughTheWindow() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 30, 3, 1));
    const int item = addItem(database, kindOf(kind), QStringLiteral("T1"), QStringLiteral("TB1"), 2, 1);
    const int loan = addLoan(database, kindOf(kind), item, reader, kToday.addDays(-3));
    DeskWindow desk(database, kind);
    LendingDeskForm* window = desk.window;
    const QString word = kind == 0 ? QStringLiteral("图书") : QStringLiteral("期刊");

    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    // A loss compensation of 20 is typed on the loss panel. The loan moves from the current list
    // to the lost list, its SHPC holds 20, and the found panel shows TB1.
    window->dspcTextEdit->setText(QStringLiteral("20"));
    QTest::mouseClick(window->DSPCBtn, Qt::LeftButton);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("完成") + word + QStringLiteral("报失！")});
    QCOMPARE(window->currentLoans()->rowCount(), 0);
    QCOMPARE(window->lostItems()->rowCount(), 1);
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("ZHBarCodeEdit"))->text(), QStringLiteral("TB1"));
    QCOMPARE(loanValue(database, kindOf(kind), loan, QStringLiteral("SHPC")).toDouble(), 20.0);

    // On the found panel, the fine typed there (1.5) is stored and SHPC goes back to 0. STATE
    // becomes 4, and the item's JYSL returns to 0 with KCZL still 2.
    window->PageControl->setCurrentIndex(1);
    window->ZHCQFKTextEdit->setText(QStringLiteral("1.5"));
    QTest::mouseClick(window->ZHQRBtn, Qt::LeftButton);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("完成") + word + QStringLiteral("找回处理！")});
    QCOMPARE(window->lostItems()->rowCount(), 0);
    QCOMPARE(loanValue(database, kindOf(kind), loan, QStringLiteral("STATE")).toInt(), 4);
    QCOMPARE(loanValue(database, kindOf(kind), loan, QStringLiteral("CQFK")).toDouble(), 1.5);
    QCOMPARE(loanValue(database, kindOf(kind), loan, QStringLiteral("SHPC")).toDouble(), 0.0);
    QCOMPARE(counter(database, kindOf(kind), item, QStringLiteral("KCZL")), 2);
    QCOMPARE(counter(database, kindOf(kind), item, QStringLiteral("JYSL")), 0);
  }

 private:
  // Owns the folder set in initTestCase; QTemporaryDir removes it when the test object is
  // destroyed.
  QTemporaryDir programFolder_;
};

// Creates the QApplication and runs every slot above. The moc include is needed because
// TestDeskWindow, a Q_OBJECT class, is declared in this .cpp.
QTEST_MAIN(TestDeskWindow)
#include "tst_deskwindow.moc"
