/*
 * Drives the book and periodical reservation desks through the main window as an operator would,
 * by scans, Tab and Enter, mouse clicks and pickers, and checks what the desk shows, which prompts
 * appear and what the database counts afterwards. Each test builds its own test database, fills it
 * with the DeskFixture helpers and opens one desk through ReservationWindow, whose lifetime fixes
 * the workstation's today. Kind 0 is the book desk and any other kind is the periodical desk.
 * Prompts are collected through Prompt and read with shownTexts, so every test starts with no
 * scripted answers.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "DeskFixture.h"
#include "circulation/pickers/TChooseReaderForm.h"
#include "circulation/reservations/TQKYYGLForm.h"
#include "circulation/reservations/TTSYYGLForm.h"
#include "platform/Clock.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/ButtonLineEdit.h"
#include "platform/widgets/NullableDateEdit.h"
#include "shell/ProgramValues.h"
#include "shell/TBookMainForm.h"
#include "shell/WindowRegistry.h"
#include "support/GridUser.h"
#include "support/SmallScreen.h"
#include "support/TestDatabase.h"

using namespace deskfixture;
using circulation::ReservationDeskForm;
using platform::Prompt;

namespace {

// Kind 0 picks the book desk's entry and every other value picks the periodical one; the same name
// both runs the menu entry and finds the open child window.
QString entryOf(int kind) {
  return kind == 0 ? QStringLiteral("M_TSYYGL") : QStringLiteral("M_QKYYGL");
}

// The main window on the test database with both reservation desks registered, an operator
// logged in and today fixed; the desk of `kind` opened from its menu entry.
class ReservationWindow {
 public:
  // Today is fixed before the main form exists, so dates the desk proposes on opening come from
  // kToday; both desks are registered before the start values load, and the operator name is set
  // only after they load.
  ReservationWindow(const db::Database& database, int kind) {
    platform::setWorkstationTodayForTesting(kToday);
    main_ = std::make_unique<shell::TBookMainForm>(values_, database, shell::Edition::Standalone, QString());
    circulation::TTSYYGLForm::registerWith(*main_);
    circulation::TQKYYGLForm::registerWith(*main_);
    main_->loadStartValues();
    values_.OperatorName = kOperator;
    main_->show();
    QApplication::setActiveWindow(main_.get());
    // The later focus checks need an active window; if activation times out this only warns, and
    // those checks then fail instead.
    if (!QTest::qWaitForWindowActive(main_.get())) qWarning("the main window did not become active");
    main_->runEntry(entryOf(kind));
    // qobject_cast leaves this null when no child opened or the child is not a reservation desk;
    // captionsAndList checks it.
    window = qobject_cast<ReservationDeskForm*>(main_->windows().openChild(entryOf(kind)));
  }
  ~ReservationWindow() {
    main_.reset();  // the pickers go with it, before the connection
    // The null date is restored only after the main form is gone, so nothing still open sees it.
    platform::setWorkstationTodayForTesting(QDate());
  }
  shell::TBookMainForm& main() { return *main_; }

  // Null when the desk did not open, as set by the constructor.
  ReservationDeskForm* window = nullptr;

 private:
  shell::ProgramValues values_;
  std::unique_ptr<shell::TBookMainForm> main_;
};

// Types into a box and leaves it with Enter, as a scanner does.
void scan(QLineEdit* box, const QString& text) {
  // QVERIFY returns only from this helper, so a failure is recorded but the calling test goes on.
  // selectAll makes the scan replace what the box held, and the last check proves the desk handled
  // Enter by moving the focus on.
  box->setFocus();
  QVERIFY(box->hasFocus());
  box->selectAll();
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Return);
  QVERIFY(!box->hasFocus());
}

// Unlike scan, no Enter is pressed, so the desk's Enter handling does not run; the value is only
// read when a button is pressed.
void typeInto(QLineEdit* box, const QString& text) {
  QTest::mouseClick(box, Qt::LeftButton);
  box->selectAll();
  QTest::keyClicks(box, text);
}

void clickTab(QTabWidget* tabs, int index) {
  QTabBar* bar = tabs->tabBar();
  // The click lands on the centre of the tab, and the comparison proves the page really changed.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  QCOMPARE(tabs->currentIndex(), index);
}

// The tests read this as the prompts shown since the previous call: after a second Enter they
// expect it empty.
QStringList shownTexts() {
  QStringList texts;
  for (const platform::ShownPrompt& shown : Prompt::takeShown()) texts << shown.text;
  return texts;
}

// Titles come in display position order, so a reordered grid fails the comparisons below.
QStringList gridTitles(const platform::DataGrid* grid) {
  QStringList titles;
  for (int position = 0; position < grid->columnCount(); ++position) titles << grid->columnTitle(position);
  return titles;
}

// Shows a picker modally as its caller does and picks the row of `code` inside.
void pickWith(QLineEdit* box, circulation::PickerForm& picker, const QString& code) {
  // The zero-delay timer runs inside the modal loop that the click below starts. The picker is
  // captured by reference and must outlive that loop. Every row holding `code` is made current, so
  // the last one wins; with no match the current row stays as it was before OK.
  QTimer::singleShot(0, [&picker, code] {
    for (int row = 0; row < picker.list().rowCount(); ++row)
      if (picker.list().model()->value(row, QStringLiteral("Code")).toString() == code)
        picker.list().setCurrentRow(row);
    picker.OkBtnClick();
  });
  // The first tool button inside the box opens the picker; this call returns only after OkBtnClick
  // closes it.
  box->findChild<QToolButton*>()->click();
}

// Matches on the reservation id, not on position, since sorting and removals move rows; -1 when
// absent.
int rowOf(const platform::BatchTable* list, int reservationId) {
  for (int row = 0; row < list->rowCount(); ++row)
    if (list->value(row, QStringLiteral("Id")).toInt() == reservationId) return row;
  return -1;
}

// Goes to `button` by Tab from the focused control and presses it by Enter, as an operator
// without a mouse does.
void pressByKeys(QPushButton* button) {
  // At most ten Tab presses, each sent to whatever holds the focus then; if the button is not
  // reached in ten the comparison fails.
  for (int step = 0; step < 10 && QApplication::focusWidget() != button; ++step)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), button);
  QTest::keyClick(button, Qt::Key_Return);
}

// The focus in the item's barcode box, shown, with all its text selected for the next scan.
void expectAwaitingScan(ReservationDeskForm* window, const QString& barCode) {
  // The selected text equals the whole barcode, so a scan would replace it, while a bare Enter
  // would resubmit it.
  QLineEdit* box = window->TSBarCodeTextEdit;
  QCOMPARE(QApplication::focusWidget(), box);
  QVERIFY(box->isVisible());
  QCOMPARE(box->text(), barCode);
  QCOMPARE(box->selectedText(), barCode);
}

}  // namespace

class TestReservationWindow : public QObject {
  Q_OBJECT

 private slots:
  // Set once for the whole run; the temporary folder is a member and lives as long as the test
  // object.
  void initTestCase() { qputenv("LIBRARY_PROGRAM_DIR", programFolder_.path().toLocal8Bit()); }
  // Runs before every test function so that no answer scripted by one test leaks into the next.
  void init() { Prompt::scriptAnswers({}); }

  void captionsAndList_data() { addKindRows(); }
  void captionsAndList() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // none() gives the reader no category, so the desk falls back to its default loan days checked
    // below.
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), none());
    addReservation(database, kindOf(kind),
                   addItem(database, kindOf(kind), QStringLiteral("T1"), QStringLiteral("X1"), 2), reader);
    ReservationWindow desk(database, kind);
    ReservationDeskForm* window = desk.window;
    QVERIFY(window);
    QVERIFY(window->parentWidget()->isMaximized());
    const QString item = kind == 0 ? QStringLiteral("图书") : QStringLiteral("期刊");
    QCOMPARE(window->windowTitle(), item + QStringLiteral("预约管理"));
    QCOMPARE(window->PageControl->tabText(0), QStringLiteral("受理预约"));
    QCOMPARE(window->PageControl->tabText(1), QStringLiteral("预约处理"));
    QCOMPARE(window->YYQRBtn->text(), QStringLiteral("预  约  确  认"));
    QCOMPARE(window->YYZJYBtn->text(), QStringLiteral("预  约  转 借  出"));
    QCOMPARE(window->YYQXBtn->text(), QStringLiteral("取  消  预  约"));
    // The expected loan date is proposed as today plus 10 days, with today fixed by
    // ReservationWindow.
    QCOMPARE(window->YJJYRQDateEdit->date(), kToday.addDays(10));
    // 2 freezes 读者姓名 and 图书名称; 4 also freezes 年度 and 期号 on the periodical desk.
    QCOMPARE(window->TSYYDBGridEh->frozenColumnCount(), kind == 0 ? 2 : 4);
    if (kind == 0)
      QCOMPARE(gridTitles(window->TSYYDBGridEh),
               (QStringList{"读者姓名", "图书名称", "预借日期", "预约日期", "读者编号", "读者条码",
                            "图书编号", "图书条码", "预约经办", "记录编号"}));
    else
      QCOMPARE(gridTitles(window->TSYYDBGridEh),
               (QStringList{"读者姓名", "期刊名称", "年度", "期号", "总期号", "预借日期", "预约日期",
                            "读者编号", "读者条码", "期刊编号", "期刊条码", "预约经办", "记录编号"}));
    // The list opens on its reservation, which proposes the default loan days.
    QCOMPARE(window->reservations()->rowCount(), 1);
    // With no category the proposed return date is today plus 30 days for books and plus 20 for
    // periodicals.
    QCOMPARE(window->YHRQDateEdit->date(), kToday.addDays(kind == 0 ? 30 : 20));
    QCOMPARE(window->rowBox(QStringLiteral("DZBarCode"))->text(), QStringLiteral("B1"));
    // The 2 passed to addItem is the count this box shows.
    QCOMPARE(window->rowBox(QStringLiteral("sysl"))->text(), QStringLiteral("2"));
    fitsA1024Screen(desk.main(), window);

    // Ctrl+Q in the reader barcode box closes the desk, so no child window is left open.
    QTest::keyClick(window->BarCodeTextEdit, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(desk.main().windows().openChildren().size(), 0);
  }

  void reserveByKeys_data() { addKindRows(); }
  // The librarian scans the reader and the item and confirms with the mouse.
  void reserveByKeys() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const int reader = addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), none());
    // Sets the sex, birth date and work unit that the reader boxes show after the scan.
    db::Query(database,
              QStringLiteral("UPDATE Readers SET Sex = '女', CSRQ = :born, GZDW = '图书馆' WHERE ID = :id"))
        .bind(QStringLiteral(":born"), QDate(1990, 12, 31))
        .bind(QStringLiteral(":id"), reader)
        .exec();
    // These fixture values show below as 1 reserved and 3 remaining.
    const int item = addItem(database, kindOf(kind), QStringLiteral("T1"), QStringLiteral("X1"), 4, 1, 1);
    ReservationWindow desk(database, kind);
    ReservationDeskForm* window = desk.window;

    // Scanned in lower case; the box then holds the stored upper-case barcode.
    scan(window->BarCodeTextEdit, QStringLiteral("b1"));
    QCOMPARE(window->BarCodeTextEdit->text(), QStringLiteral("B1"));
    QCOMPARE(window->CodeButtonEdit->text(), QStringLiteral("R1"));
    QCOMPARE(window->DzsexTextEdit->text(), QStringLiteral("女"));
    // The age is derived from the 1990-12-31 birth date and the fixed today.
    QCOMPARE(window->dznlTextEdit->text(), QStringLiteral("34"));
    QCOMPARE(window->dzgzdwTextEdit->text(), QStringLiteral("图书馆"));
    scan(window->TSBarCodeTextEdit, QStringLiteral("x1"));
    QCOMPARE(window->TSCodeTextEdit->text(), QStringLiteral("T1"));
    QCOMPARE(window->TSYYSLTextEdit->text(), QStringLiteral("1"));
    QCOMPARE(window->TSSYSLTextEdit->text(), QStringLiteral("3"));
    // Typed, not scanned, so the date takes effect only when YYQRBtn is pressed.
    typeInto(window->YJJYRQDateEdit, QStringLiteral("2024-03-20"));
    QTest::mouseClick(window->YYQRBtn, Qt::LeftButton);

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("完成预约处理！")});
    QCOMPARE(window->reservations()->rowCount(), 1);
    QCOMPARE(db::dateFromValue(window->reservations()->value(0, QStringLiteral("JYRQ"))), QDate(2024, 3, 20));
    // The reservation raises the item's reserved count from 1 to 2.
    QCOMPARE(counter(database, kindOf(kind), item, QStringLiteral("YYSL")), 2);
    // The reader and the item stay for the next reservation; the item's 预约数量 follows it.
    QCOMPARE(window->BarCodeTextEdit->text(), QStringLiteral("B1"));
    QCOMPARE(window->TSBarCodeTextEdit->text(), QStringLiteral("X1"));
    QCOMPARE(window->TSYYSLTextEdit->text(), QStringLiteral("2"));
    QCOMPARE(window->TSSYSLTextEdit->text(), QStringLiteral("3"));
  }

  void reserveAndTurnByKeysAwaitTheNextScan_data() { addKindRows(); }
  // A reservation and a turn into a loan, each pressed by keys, leave the focus in the item's
  // barcode box with its text selected: a second Enter there repeats neither.
  void reserveAndTurnByKeysAwaitTheNextScan() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    // 14 is the category's loan days, checked in turnAndCancelByMouse as today plus 14.
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 14, 3, 1));
    const int item = addItem(database, k, QStringLiteral("T1"), QStringLiteral("X1"), 3);
    ReservationWindow desk(database, kind);
    ReservationDeskForm* window = desk.window;
    const QString reservations =
        QStringLiteral("SELECT count(*) FROM %1 WHERE ReaderId = :v").arg(k.reservationTable);
    const QString loans = QStringLiteral("SELECT count(*) FROM %1 WHERE ReaderId = :v").arg(k.loanTable);

    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    scan(window->TSBarCodeTextEdit, QStringLiteral("X1"));
    pressByKeys(window->YYQRBtn);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("完成预约处理！")});
    expectAwaitingScan(window, QStringLiteral("X1"));
    // A second Enter in the same box must neither reserve again nor prompt; the counts below stay
    // at one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(shownTexts().isEmpty());
    QCOMPARE(countRows(database, reservations, reader), 1);
    QCOMPARE(counter(database, k, item, QStringLiteral("YYSL")), 1);

    clickTab(window->PageControl, 1);
    // A deposit of 5, stored as JYYJ in turnAndCancelByMouse.
    typeInto(window->JYYJTextEdit, QStringLiteral("5"));
    pressByKeys(window->YYZJYBtn);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("完成预约转借出处理！")});
    // The turn into a loan brings the desk back to its first page.
    QCOMPARE(window->PageControl->currentIndex(), 0);
    expectAwaitingScan(window, QStringLiteral("X1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(shownTexts().isEmpty());
    QCOMPARE(countRows(database, loans, reader), 1);
    // The turn moves one from the reserved count to the loaned count.
    QCOMPARE(counter(database, k, item, QStringLiteral("YYSL")), 0);
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 1);
    // The reader stays identified for the next reservation.
    QCOMPARE(window->BarCodeTextEdit->text(), QStringLiteral("B1"));
    QCOMPARE(window->dzNameTextEdit->text(), QStringLiteral("读者"));
  }

  void refusedReader_data() { testsupport::addEngineRows(); }
  // A cancelled reader is told and emptied; the reservation then asks for the item first.
  void refusedReader() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), none());
    // The extra 4 makes this reader cancelled, as the prompt below shows.
    addReader(database, QStringLiteral("R4"), QStringLiteral("B4"), none(), 4);
    ReservationWindow desk(database, 0);
    ReservationDeskForm* window = desk.window;

    scan(window->BarCodeTextEdit, QStringLiteral("B1"));
    // The second scan is refused: its barcode stays in the box but the code and name of B1 are
    // emptied.
    scan(window->BarCodeTextEdit, QStringLiteral("B4"));
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("该读者已经注销！")});
    QCOMPARE(window->BarCodeTextEdit->text(), QStringLiteral("B4"));
    QVERIFY(window->CodeButtonEdit->text().isEmpty());
    QVERIFY(window->dzNameTextEdit->text().isEmpty());
    // With the reader refused and no item scanned, the desk asks for the item first.
    QTest::mouseClick(window->YYQRBtn, Qt::LeftButton);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("请选定图书")});
  }

  void readerPicker_data() { testsupport::addEngineRows(); }
  // A reader chosen in the picker but deleted since is told so; the reader taken before stays.
  void readerPicker() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), none());
    const int gone = addReader(database, QStringLiteral("R2"), QStringLiteral("B2"), none());
    ReservationWindow desk(database, 0);
    ReservationDeskForm* window = desk.window;
    // The same picker serves both picks below.
    auto& picker = circulation::TChooseReaderForm::instance(database, window);

    pickWith(window->CodeButtonEdit, picker, QStringLiteral("R1"));
    QCOMPARE(window->BarCodeTextEdit->text(), QStringLiteral("B1"));
    QCOMPARE(window->dzNameTextEdit->text(), QStringLiteral("读者"));
    db::Query(database, QStringLiteral("DELETE FROM Readers WHERE ID = :id"))
        .bind(QStringLiteral(":id"), gone)
        .exec();
    // R2 is still listed by the picker but no longer in the database.
    pickWith(window->CodeButtonEdit, picker, QStringLiteral("R2"));

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("没有该读者！")});
    // The refused pick leaves the previously taken reader in place.
    QCOMPARE(window->CodeButtonEdit->text(), QStringLiteral("R1"));
    QCOMPARE(window->dzNameTextEdit->text(), QStringLiteral("读者"));
  }

  void titleSorts_data() { addKindRows(); }
  // Both windows sort their list by a click on a column title, the other way on a second one.
  void titleSorts() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const int item = addItem(database, kindOf(kind), QStringLiteral("T1"), QStringLiteral("X1"), 2);
    // Readers are added out of order, R2 first, so the list's order must come from the sort.
    for (const char* code : {"R2", "R1", "R3"})
      addReservation(
          database, kindOf(kind), item,
          addReader(database, QLatin1String(code), QStringLiteral("B") + QLatin1String(code), none()));
    ReservationWindow desk(database, kind);
    ReservationDeskForm* window = desk.window;
    testsupport::GridUser grid(window->TSYYDBGridEh);
    const auto firstCode = [&] {
      return window->TSYYDBGridEh->cellText(0, window->TSYYDBGridEh->positionOf(QStringLiteral("DZCode")));
    };

    grid.clickTitle(QStringLiteral("DZCode"));
    const QString once = firstCode();
    grid.clickTitle(QStringLiteral("DZCode"));

    // Both results are compared as one string: the first click puts R3 on top, the second R1.
    QCOMPARE(QStringList({once, firstCode()}).join(QLatin1Char(' ')), QStringLiteral("R3 R1"));
  }

  void turnAndCancelByMouse_data() { addKindRows(); }
  // On "预约处理" the librarian picks a reservation in the list, types a deposit and turns it
  // into a loan, then cancels the other one; each leaves the list.
  void turnAndCancelByMouse() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    const auto& k = kindOf(kind);
    const int reader =
        addReader(database, QStringLiteral("R1"), QStringLiteral("B1"), addCategory(database, 14, 3, 1));
    // Fixture values for the item; the two reservations below are on the same reader.
    const int item = addItem(database, k, QStringLiteral("T1"), QStringLiteral("X1"), 3, 0, 2);
    const int first = addReservation(database, k, item, reader);
    const int second = addReservation(database, k, item, reader);
    ReservationWindow desk(database, kind);
    ReservationDeskForm* window = desk.window;
    testsupport::GridUser grid(window->TSYYDBGridEh);
    clickTab(window->PageControl, 1);

    // The row is found by id because the list's order is not fixed by the insert order.
    grid.clickCell(rowOf(window->reservations(), second), QStringLiteral("DzName"));
    // The proposed return date uses the reader category's 14 days.
    QCOMPARE(window->YHRQDateEdit->date(), kToday.addDays(14));
    typeInto(window->JYYJTextEdit, QStringLiteral("5"));
    QTest::mouseClick(window->YYZJYBtn, Qt::LeftButton);

    QCOMPARE(shownTexts(), QStringList{QStringLiteral("完成预约转借出处理！")});
    QCOMPARE(window->reservations()->rowCount(), 1);
    // The remaining row is the first reservation, so the turn removed the one picked.
    QCOMPARE(window->reservations()->value(0, QStringLiteral("Id")).toInt(), first);
    const QString loan =
        QStringLiteral("SELECT count(*) FROM %1 WHERE ReaderId = :v AND STATE = 0 AND JYYJ = 5")
            .arg(k.loanTable);
    QCOMPARE(countRows(database, loan, reader), 1);

    // The turn left the focus on the first tab, in the item's barcode box.
    clickTab(window->PageControl, 1);
    // Row 0 is now the only reservation left, the first one.
    grid.clickCell(0, QStringLiteral("DzName"));
    QTest::mouseClick(window->YYQXBtn, Qt::LeftButton);
    QCOMPARE(shownTexts(), QStringList{QStringLiteral("完成取消预约处理！")});
    QCOMPARE(window->reservations()->rowCount(), 0);
    // Cancelling lowers the reserved count without touching the loan made before.
    QCOMPARE(counter(database, k, item, QStringLiteral("YYSL")), 0);
    QCOMPARE(counter(database, k, item, QStringLiteral("JYSL")), 1);
    // With the list empty the buttons do nothing.
    clickTab(window->PageControl, 1);
    QTest::mouseClick(window->YYQXBtn, Qt::LeftButton);
    clickTab(window->PageControl, 1);
    QTest::mouseClick(window->YYZJYBtn, Qt::LeftButton);
    // No prompt at all: neither button reports success or an error on an empty list.
    QVERIFY(shownTexts().isEmpty());
  }

 private:
  // Folder named by LIBRARY_PROGRAM_DIR; it lives for the whole run.
  QTemporaryDir programFolder_;
};

// QTEST_MAIN starts a full QApplication, which the widget tests need.
QTEST_MAIN(TestReservationWindow)
#include "tst_reservationwindow.moc"
