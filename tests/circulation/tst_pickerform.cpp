/*
 * Qt Test cases that drive the circulation picker dialogs (reader, book, periodical and publisher)
 * against a test database, most of them once for each engine row. Each test fills the fixture
 * database through small helpers, takes the picker from its class's `instance` accessor for a
 * caller widget, and shows it modally through `usePicker`, which queues the test's actions on the
 * event loop before `exec` blocks. Results are read after `exec` returns, through `Chosen`,
 * `hasChosenRow` and `chosenValue`. The same picker object is handed out again, so a test's later
 * steps see the sort order, current row and rows left by its earlier uses. Messages the picker
 * would show are collected with `Prompt::takeShown`, and scripted answers are cleared before every
 * test.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "circulation/pickers/TChooseBookForm.h"
#include "circulation/pickers/TChooseCBSForm.h"
#include "circulation/pickers/TChooseQKForm.h"
#include "circulation/pickers/TChooseReaderForm.h"
#include "common/lookup/TLookupForm.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using circulation::PickerForm;
using platform::Prompt;

namespace {

// A window that calls the pickers. The pickers go with it, before the test's connection.
class CallingWindow {
 public:
  CallingWindow() : window_(std::make_unique<QWidget>()) {}
  // A non-owning pointer, valid only while this object lives; pickers are made with it as their
  // caller.
  QWidget* widget() const { return window_.get(); }

 private:
  std::unique_ptr<QWidget> window_;
};

// Any kind other than "reader" or "book" gives the periodical picker, so the publisher picker has
// to be asked for by class, as `enterChooses` does.
PickerForm& pickerOf(const QString& kind, const db::Database& database, QWidget* caller) {
  if (kind == QLatin1String("reader")) return circulation::TChooseReaderForm::instance(database, caller);
  if (kind == QLatin1String("book")) return circulation::TChooseBookForm::instance(database, caller);
  return circulation::TChooseQKForm::instance(database, caller);
}

// Uses the picker as a caller does: Chosen to 0, shown modally, `whileShown` run inside.
void usePicker(PickerForm& picker, const std::function<void()>& whileShown) {
  // The picker also clears `Chosen` itself when shown, as `confirmAndAbandon` checks by calling
  // `exec` directly.
  picker.Chosen = 0;
  // A zero timeout runs only once `exec` has started its event loop, so `whileShown` acts on a
  // visible dialog; with `&picker` as context it is dropped if the picker is destroyed first.
  QTimer::singleShot(0, &picker, whileShown);
  QTimer::singleShot(10000, &picker, [&picker] {
    if (picker.isVisible()) picker.reject();  // a test that forgot to close it fails, not hangs
  });
  // Blocks in a nested event loop until the dialog is accepted, rejected or closed.
  picker.exec();
}

// Code and BarCode both get `barCode`, and KCZL gets `copies`; the generated ID comes back through
// RETURNING, e.g. for a book chosen later by `chosenValue("id")`.
int addBook(const db::Database& database, const QString& barCode, const QString& name, int copies) {
  return db::Query(database, QStringLiteral("INSERT INTO TSDA (Code, BarCode, Name, TypeCode, KCZL) "
                                            "VALUES (:barcode, :barcode, :name, '01', :copies) RETURNING ID"))
      .bind(QStringLiteral(":barcode"), barCode)
      .bind(QStringLiteral(":name"), name)
      .bind(QStringLiteral(":copies"), copies)
      .scalar()
      .toInt();
}

// `state` is a QVariant so that a null state can be stored, as `readerRowsColouredByState` does
// with `QVariant()`.
void addReader(const db::Database& database, const QString& code, const QVariant& state) {
  db::Query(
      database,
      QStringLiteral("INSERT INTO Readers (Code, Name, State, TypeId) VALUES (:code, '读者', :state, 1)"))
      .bind(QStringLiteral(":code"), code)
      .bind(QStringLiteral(":state"), state)
      .exec();
}

// Clicks the picker's tool button of `action`, as the operator does.
void clickToolButton(PickerForm& picker, QAction* action) {
  auto* toolBar = picker.findChild<QToolBar*>(QStringLiteral("ToolBar"));
  // A failed QVERIFY here returns only from this helper; the test is still marked failed.
  QVERIFY(toolBar);
  QWidget* button = toolBar->widgetForAction(action);
  QVERIFY(button);
  // Clicking the toolbar's own button rather than triggering the action also checks that the
  // button is wired to it.
  QTest::mouseClick(button, Qt::LeftButton);
}

QStringList gridTitles(const platform::DataGrid* grid) {
  QStringList titles;
  // Captions are read by display position, so moved columns show in the order the operator sees.
  for (int position = 0; position < grid->columnCount(); ++position)
    titles.append(grid->columnCaption(position));
  return titles;
}

QColor rowColour(const platform::DataGrid* grid, int row) {
  // The view's model can differ from the list's model, so the colour is read where the view reads
  // it, in the model column shown first; a row with no background gives an invalid QColor.
  const QAbstractItemModel* shown = grid->view()->model();
  return shown->data(shown->index(row, grid->modelColumnOf(0)), Qt::BackgroundRole).value<QColor>();
}

void clickTitle(platform::DataGrid* grid, int position) {
  // `sectionViewportPosition` needs the header's logical index, so the display position is turned
  // into a model column first; y 5 lies inside the header strip.
  const int column = grid->modelColumnOf(position);
  QHeaderView* header = grid->view()->horizontalHeader();
  const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 5);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

QStringList shownBarcodes(PickerForm& picker) {
  QStringList barcodes;
  // Reads the list's model in row order, which after a title click is the sorted order.
  for (int row = 0; row < picker.list().rowCount(); ++row)
    barcodes.append(picker.list().model()->value(row, QStringLiteral("barcode")).toString());
  return barcodes;
}

}  // namespace

class TestPickerForm : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test row, so answers scripted by one test never reach the next.
  void init() { Prompt::scriptAnswers({}); }

  void captionsColumnsAndButtons_data() {
    // Two engines times three kinds give six rows; only the reader grid freezes columns, two of
    // them.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("gridName");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("frozen");
    for (const char* engine : {"sqlite", "postgres"}) {
      QTest::addRow("%s:reader", engine)
          << "reader"
          << "选择读者"
          << "dzdaDBGridEh"
          << QStringList{"编号",     "姓名",     "性别",  "出生日期", "状态",     "读者分类",
                         "办证日期", "到期日期", "单位",  "条型编码", "移动电话", "固定电话",
                         "身份证号", "通讯地址", "Email", "押金"}
          << 2;
      QTest::addRow("%s:book", engine)
          << "book"
          << "选择图书"
          << "DBGridEh"
          << QStringList{"图书编号", "图书名称", "条形码", "馆藏总量", "借出数量", "预约数量", "出版社"} << 0;
      QTest::addRow("%s:periodical", engine)
          << "periodical"
          << "选择期刊"
          << "DBGridEh" << QStringList{"期刊编号", "期刊名称", "年度",     "期号",     "总期号",
                                       "条形码",   "馆藏总量", "借出数量", "预约数量", "出版社"}
          << 0;
    }
  }
  void captionsColumnsAndButtons() {
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QString, gridName);
    QFETCH(QStringList, titles);
    QFETCH(int, frozen);
    LIBRARY_TEST_DATABASE(fixture);
    CallingWindow caller;
    // The picker is checked as made, without being shown.
    PickerForm& picker = pickerOf(kind, fixture.database(), caller.widget());
    QCOMPARE(picker.windowTitle(), caption);
    QCOMPARE(picker.parentWidget(), caller.widget());
    QVERIFY(picker.isModal());
    // Neither the minimise nor the maximise button hint may be set.
    QVERIFY(!(picker.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(picker.grid()->objectName(), gridName);
    QCOMPARE(gridTitles(picker.grid()), titles);
    QCOMPARE(picker.grid()->frozenColumnCount(), frozen);
    QCOMPARE(picker.LookupBtn->text(), QStringLiteral("查找"));
    QCOMPARE(picker.OkBtn->text(), QStringLiteral("确认"));
    QCOMPARE(picker.OkBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(picker.CloseBtn->text(), QStringLiteral("放弃"));
    QCOMPARE(picker.CloseBtn->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    // `isVisibleTo` works while the picker itself is hidden; the legend shows only for readers.
    QCOMPARE(picker.grid()->legend()->isVisibleTo(&picker), kind == QLatin1String("reader"));
  }

  // 确认 hands over the row the grid stands on; 放弃 and the close box hand over nothing and
  // leave that row current for the next use.
  void confirmAndAbandon_data() { testsupport::addEngineRows(); }
  void confirmAndAbandon() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addBook(database, QStringLiteral("B1"), QStringLiteral("甲"), 1);
    const int second = addBook(database, QStringLiteral("B2"), QStringLiteral("乙"), 1);
    const int third = addBook(database, QStringLiteral("B3"), QStringLiteral("丙"), 1);
    CallingWindow caller;
    PickerForm& picker = circulation::TChooseBookForm::instance(fixture.database(), caller.widget());

    usePicker(picker, [&] {
      // Row 1 is the second book inserted (B2), so `chosenValue` must give `second`.
      picker.grid()->setCurrentRow(1);
      picker.OkBtn->trigger();
    });
    QCOMPARE(picker.Chosen, 1);
    QVERIFY(picker.hasChosenRow());
    QCOMPARE(picker.chosenValue(QStringLiteral("ID")).toInt(), second);

    int chosenWhenShown = -1;
    // `exec` is called without `usePicker` so that this stale 1 reaches the dialog; the picker
    // must clear it when shown.
    picker.Chosen = 1;
    QTimer::singleShot(0, &picker, [&] {
      chosenWhenShown = picker.Chosen;
      // Moving to row 2 before 放弃 tests that the move survives even though nothing is handed over.
      picker.grid()->setCurrentRow(2);
      picker.CloseBtn->trigger();
    });
    picker.exec();
    QCOMPARE(chosenWhenShown, 0);
    QCOMPARE(picker.Chosen, 0);
    // The grid still stands on a row, yet no row counts as chosen after 放弃.
    QVERIFY(!picker.hasChosenRow());

    int currentWhenShown = -1;
    usePicker(picker, [&] {
      currentWhenShown = picker.grid()->currentRow();
      // Closing the window is checked apart from 放弃, since it reaches the dialog another way.
      picker.close();  // the close box
    });
    QCOMPARE(currentWhenShown, 2);
    QCOMPARE(picker.Chosen, 0);
    // `chosenValue` still reads the current row, B3, while `Chosen` is 0; "ID" and "id" are read
    // alike.
    QCOMPARE(picker.chosenValue(QStringLiteral("id")).toInt(), third);
  }

  // A double-click on a row chooses it as 确认 does, in every picker.
  void doubleClickChooses_data() {
    QTest::addColumn<QString>("kind");
    // Six rows: each engine with each of the three kinds.
    for (const char* engine : {"sqlite", "postgres"})
      for (const char* kind : {"reader", "book", "periodical"}) QTest::addRow("%s:%s", engine, kind) << kind;
  }
  void doubleClickChooses() {
    QFETCH(QString, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Three rows C1 to C3 of the picker's kind; periodicals go straight into QKDA with the code
    // also as barcode.
    for (const QString& code : {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")}) {
      if (kind == QLatin1String("reader"))
        addReader(database, code, 0);
      else if (kind == QLatin1String("book"))
        addBook(database, code, QStringLiteral("甲"), 1);
      else
        db::Query(database,
                  QStringLiteral("INSERT INTO QKDA (Code, BarCode, Name) VALUES (:code, :code, '刊')"))
            .bind(QStringLiteral(":code"), code)
            .exec();
    }
    CallingWindow caller;
    PickerForm& picker = pickerOf(kind, database, caller.widget());
    bool shown = false;
    usePicker(picker, [&] {
      shown = picker.isVisible();
      // Double-clicks the second row in the first shown column, so the picker must close with C2.
      testsupport::GridUser(picker.grid()).doubleClickCell(1, picker.grid()->column(0).field);
    });
    // `shown` proves the click came while the dialog was up, not after the watchdog closed it.
    QVERIFY(shown);
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.Chosen, 1);
    QVERIFY(picker.hasChosenRow());
    QCOMPARE(picker.chosenValue(QStringLiteral("Code")).toString(), QStringLiteral("C2"));
  }

  // Enter chooses the row the operator moved to, as 确认 does, in every picker.
  void enterChooses_data() {
    QTest::addColumn<QString>("kind");
    // Eight rows, as the publisher picker is tested here too.
    for (const char* engine : {"sqlite", "postgres"})
      for (const char* kind : {"reader", "book", "periodical", "publisher"})
        QTest::addRow("%s:%s", engine, kind) << kind;
  }
  void enterChooses() {
    QFETCH(QString, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    for (const QString& code : {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")}) {
      if (kind == QLatin1String("reader"))
        addReader(database, code, 0);
      else if (kind == QLatin1String("book"))
        addBook(database, code, QStringLiteral("甲"), 1);
      else if (kind == QLatin1String("periodical"))
        db::Query(database,
                  QStringLiteral("INSERT INTO QKDA (Code, BarCode, Name) VALUES (:code, :code, '刊')"))
            .bind(QStringLiteral(":code"), code)
            .exec();
      else
        db::Query(database, QStringLiteral("INSERT INTO CBSLB (ISBN, Name) VALUES (:code, :code)"))
            .bind(QStringLiteral(":code"), code)
            .exec();
    }
    CallingWindow caller;
    PickerForm& picker = kind == QLatin1String("publisher")
                             ? circulation::TChooseCBSForm::instance(database, caller.widget())
                             : pickerOf(kind, database, caller.widget());
    // Publisher rows have their code in Name, the others in Code.
    const QString field =
        kind == QLatin1String("publisher") ? QStringLiteral("Name") : QStringLiteral("Code");
    bool reachedByKeys = false;
    usePicker(picker, [&] {
      picker.activateWindow();
      // Where the window cannot become active, as on some headless platforms, the lambda gives up
      // and `reachedByKeys` stays false, so the test fails instead of sending keys elsewhere.
      if (!QTest::qWaitForWindowActive(&picker)) return;
      QWidget* focused = QApplication::focusWidget();
      // Focus must start inside the grid, or the keys would not reach it.
      if (!focused || !picker.grid()->isAncestorOf(focused)) return;
      reachedByKeys = true;
      // Down moves from row 0 to row 1, C2, and Return then chooses it.
      QTest::keyClick(focused, Qt::Key_Down);
      QTest::keyClick(focused, Qt::Key_Return);
    });
    QVERIFY(reachedByKeys);
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.Chosen, 1);
    QCOMPARE(picker.chosenValue(field).toString(), QStringLiteral("C2"));
  }

  // A picker larger than the screen opens whole on it, centred, its toolbar in reach.
  void opensWholeOnTheScreen_data() { testsupport::addEngineRows(); }
  void opensWholeOnTheScreen() {
    LIBRARY_TEST_DATABASE(fixture);
    CallingWindow caller;
    PickerForm& picker = pickerOf(QStringLiteral("book"), fixture.database(), caller.widget());
    // Larger than most screens, so the picker must shrink or move to fit.
    picker.resize(3000, 2000);
    QRect shown;
    usePicker(picker, [&] {
      shown = picker.geometry();
      picker.close();
    });
    const QRect available = picker.screen()->availableGeometry();
    QVERIFY2(available.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(shown.x())
                                                       .arg(shown.y())
                                                       .arg(shown.width())
                                                       .arg(shown.height())));
    // Only the horizontal centre is compared, within 2 pixels.
    QVERIFY2(qAbs(shown.center().x() - available.center().x()) <= 2,
             qPrintable(QStringLiteral("%1 %2").arg(shown.center().x()).arg(available.center().x())));
  }

  // One picker serves every caller with the rows read when it was made, in the order last
  // sorted and on the row last chosen.
  void keptWithItsFirstList_data() { testsupport::addEngineRows(); }
  void keptWithItsFirstList() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addBook(database, QStringLiteral("B1"), QStringLiteral("甲"), 1);
    addBook(database, QStringLiteral("B2"), QStringLiteral("乙"), 3);
    const int deleted = addBook(database, QStringLiteral("B3"), QStringLiteral("丙"), 2);
    CallingWindow caller;
    // Two different callers ask for the book picker; both are children of the caller window and go
    // with it.
    auto* desk = new QWidget(caller.widget());
    auto* reservations = new QWidget(caller.widget());
    PickerForm& picker = circulation::TChooseBookForm::instance(fixture.database(), desk);

    usePicker(picker, [&] {
      // Copies are 1, 3 and 2 for B1, B2 and B3; one click sorts them descending to B2, B3, B1, so
      // row 1 is B3.
      clickTitle(picker.grid(), 3);  // "馆藏总量"
      picker.grid()->setCurrentRow(1);
      picker.OkBtn->trigger();
    });
    QCOMPARE(shownBarcodes(picker), QStringList({"B2", "B3", "B1"}));
    QCOMPARE(picker.chosenValue(QStringLiteral("id")).toInt(), deleted);

    // The list changes in the database: B4 is added and B3, the chosen book, is deleted.
    addBook(database, QStringLiteral("B4"), QStringLiteral("丁"), 9);
    db::Query(database, QStringLiteral("DELETE FROM TSDA WHERE ID = :id"))
        .bind(QStringLiteral(":id"), deleted)
        .exec();
    PickerForm& again = circulation::TChooseBookForm::instance(fixture.database(), reservations);
    // A second caller gets the same picker object, not a new one.
    QCOMPARE(&again, &picker);
    usePicker(again, [&] { again.OkBtn->trigger(); });
    // Neither B4 nor the deletion shows: the rows are the ones first read, still sorted by copies,
    // and OK with no move hands over B3 with its 2 copies.
    QCOMPARE(shownBarcodes(again), QStringList({"B2", "B3", "B1"}));
    QCOMPARE(again.chosenValue(QStringLiteral("id")).toInt(), deleted);
    QCOMPARE(again.chosenValue(QStringLiteral("KCZL")).toInt(), 2);
  }

  void readerRowsColouredByState_data() { testsupport::addEngineRows(); }
  void readerRowsColouredByState() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // States 0 to 4, then 9 and null; rows R0 to R6 are expected in this order.
    const QList<QVariant> states = {0, 1, 2, 3, 4, 9, QVariant()};
    for (int i = 0; i < states.size(); ++i) addReader(database, QStringLiteral("R%1").arg(i), states[i]);
    CallingWindow caller;
    PickerForm& picker = circulation::TChooseReaderForm::instance(fixture.database(), caller.widget());

    const QColor cream(255, 251, 240);
    const QColor grey(231, 231, 231);
    const QColor caption(185, 209, 234);
    // States 9 and null take the same colour as state 0.
    const QList<QColor> expected = {cream, QColor(192, 220, 192), caption, grey, QColor(215, 215, 215), cream,
                                    cream};
    for (int row = 0; row < expected.size(); ++row) QCOMPARE(rowColour(picker.grid(), row), expected[row]);

    const QList<platform::ColourLegend::Entry> legend = picker.grid()->legend()->entries();
    // The legend lists the five states 0 to 4, each with the colour of its row.
    QCOMPARE(legend.size(), 5);
    const QStringList captions = {"正常", "挂失", "暂停", "过期", "注销"};
    for (int i = 0; i < 5; ++i) {
      QCOMPARE(legend[i].caption, captions[i]);
      QCOMPARE(legend[i].colour, expected[i]);
    }

    // A suspended reader can be confirmed; the caller judges the state.
    usePicker(picker, [&] {
      // Row 2 is R2, whose state is 2.
      picker.grid()->setCurrentRow(2);
      picker.OkBtn->trigger();
    });
    QVERIFY(picker.hasChosenRow());
    QCOMPARE(picker.chosenValue(QStringLiteral("State")).toInt(), 2);
  }

  // The state column is computed from the reader's state, and a title click sorts by that.
  void readerStateTitleSortsByState_data() { testsupport::addEngineRows(); }
  void readerStateTitleSortsByState() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // States 0, 3 and 1; one click on the state title gives R1, R2, R0, highest state first.
    addReader(database, QStringLiteral("R0"), 0);
    addReader(database, QStringLiteral("R1"), 3);
    addReader(database, QStringLiteral("R2"), 1);
    CallingWindow caller;
    PickerForm& picker = circulation::TChooseReaderForm::instance(fixture.database(), caller.widget());
    usePicker(picker, [&] {
      clickTitle(picker.grid(), 4);  // "状态"
      picker.close();
    });
    QStringList codes;
    for (int row = 0; row < picker.list().rowCount(); ++row)
      codes.append(picker.list().model()->value(row, QStringLiteral("Code")).toString());
    QCOMPARE(codes, QStringList({"R1", "R2", "R0"}));
  }

  void bookRowsAlternate_data() { testsupport::addEngineRows(); }
  void bookRowsAlternate() {
    LIBRARY_TEST_DATABASE(fixture);
    for (int i = 0; i < 3; ++i)
      addBook(fixture.database(), QStringLiteral("B%1").arg(i), QStringLiteral("书"), 1);
    CallingWindow caller;
    PickerForm& picker = circulation::TChooseQKForm::instance(fixture.database(), caller.widget());
    // Books are in TSDA, so the periodical picker has no rows here.
    QCOMPARE(picker.list().rowCount(), 0);
    PickerForm& books = circulation::TChooseBookForm::instance(fixture.database(), caller.widget());
    // Book rows alternate from white on row 0 to the cream colour on odd rows.
    QCOMPARE(rowColour(books.grid(), 0), QColor(Qt::white));
    QCOMPARE(rowColour(books.grid(), 1), QColor(255, 251, 240));
    QCOMPARE(rowColour(books.grid(), 2), QColor(Qt::white));
  }

  // 查找 moves the picker's own row, and 确认 right after hands over the row found.
  void findMovesThePickersRow_data() { testsupport::addEngineRows(); }
  void findMovesThePickersRow() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addBook(database, QStringLiteral("B1"), QStringLiteral("红楼梦"), 1);
    addBook(database, QStringLiteral("B2"), QStringLiteral("西游记"), 1);
    const int found = addBook(database, QStringLiteral("B3"), QStringLiteral("水浒传"), 1);
    CallingWindow caller;
    PickerForm& picker = circulation::TChooseBookForm::instance(fixture.database(), caller.widget());

    QString offered;
    usePicker(picker, [&] {
      // This timer is queued before 查找 opens its lookup form, so it runs inside that form's own
      // modal loop, where `activeModalWidget` is the lookup form.
      QTimer::singleShot(0, &picker, [&] {
        auto* lookup = qobject_cast<common::TLookupForm*>(QApplication::activeModalWidget());
        QVERIFY(lookup);
        auto* items = lookup->findChild<QComboBox*>(QStringLiteral("xmComboBox"));
        for (int i = 0; i < items->count(); ++i) offered += items->itemText(i) + QLatin1Char(' ');
        items->setCurrentText(QStringLiteral("图书名称"));
        // Searching 图书名称 for "SHZ" is expected to land on the third book, `found`.
        lookup->findChild<QLineEdit*>(QStringLiteral("NRTextEdit"))->setText(QStringLiteral("SHZ"));
        lookup->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
        // After the search the lookup form is left through its cancel button (named as it stands),
        // so control returns to the picker before 确认.
        lookup->findChild<QPushButton*>(QStringLiteral("CencelBtn"))->click();
      });
      picker.LookupBtn->trigger();
      picker.OkBtn->trigger();
    });
    // The lookup offers the book grid's fields in its own order, not the grid's column order.
    QCOMPARE(offered, QStringLiteral("图书编号 条形码 图书名称 出版社 馆藏总量 借出数量 预约数量 "));
    QCOMPARE(picker.grid()->currentRow(), 2);
    QCOMPARE(picker.Chosen, 1);
    QCOMPARE(picker.chosenValue(QStringLiteral("id")).toInt(), found);
  }

  // An empty list: 查找 opens nothing and 确认 chooses nothing.
  void emptyListChoosesNothing_data() { testsupport::addEngineRows(); }
  void emptyListChoosesNothing() {
    LIBRARY_TEST_DATABASE(fixture);
    CallingWindow caller;
    // No periodicals were inserted, so this picker's list is empty.
    PickerForm& picker = circulation::TChooseQKForm::instance(fixture.database(), caller.widget());
    bool lookupOpened = false;
    usePicker(picker, [&] {
      QTimer::singleShot(0, &picker, [&] {
        // Anything modal other than the picker would be a lookup form; it is closed so the test
        // can go on.
        if (auto* modal = QApplication::activeModalWidget(); modal && modal != &picker) {
          lookupOpened = true;
          modal->close();
        }
      });
      picker.LookupBtn->trigger();
      // Gives the queued check time to run before 确认.
      QTest::qWait(20);
      picker.OkBtn->trigger();
    });
    QVERIFY(!lookupOpened);
    // 确认 sets `Chosen` to 1 even with no row, so callers must also check `hasChosenRow`.
    QCOMPARE(picker.Chosen, 1);
    QVERIFY(!picker.hasChosenRow());
    QVERIFY(picker.chosenValue(QStringLiteral("id")).isNull());
  }

  // A list that could not be read when the picker was made is read when it is next shown.
  // A long list shows at once; its other rows follow while the operator looks, down to the last.
  void theOtherRowsFollowWhileShown_data() { testsupport::addEngineRows(); }
  void theOtherRowsFollowWhileShown() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    int last = 0;
    {
      // One transaction keeps 1,200 inserts quick; barcodes are padded to four digits, so B0001 to
      // B1200 sort as numbers do.
      db::Transaction transaction(database);
      for (int n = 1; n <= 1200; ++n)
        last =
            addBook(database, QStringLiteral("B%1").arg(n, 4, 10, QLatin1Char('0')), QStringLiteral("书"), 1);
      transaction.commit();
    }
    CallingWindow caller;
    PickerForm& picker = circulation::TChooseBookForm::instance(database, caller.widget());
    // Right after the picker is made only the first rows are in.
    QVERIFY(picker.list().rowCount() < 1200);
    usePicker(picker, [&] {
      // QTRY_COMPARE keeps processing events until the remaining rows arrive or its timeout
      // passes.
      QTRY_COMPARE(picker.list().rowCount(), 1200);
      // Ctrl+End goes to the last row, the book with ID `last`.
      QTest::keyClick(picker.grid()->view(), Qt::Key_End, Qt::ControlModifier);
      clickToolButton(picker, picker.OkBtn);
    });
    QVERIFY(picker.hasChosenRow());
    QCOMPARE(picker.chosenValue(QStringLiteral("id")).toInt(), last);
  }

  // The server goes away after the first rows: the operator is told, and the list is read
  // afresh when the picker is next shown. (SQLite reads its rows whole.)
  void lostServerAfterTheFirstRowsIsTold_data() {
    QTest::addColumn<int>("engine");
    // Only Postgres, since SQLite reads its rows whole and never loses them midway.
    QTest::newRow("postgres") << int(db::Dialect::Postgres);
  }
  void lostServerAfterTheFirstRowsIsTold() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // More than the server can have sent before it goes.
    database.execute(
        QStringLiteral("INSERT INTO TSDA (Code, BarCode, Name, TypeCode, KCZL) "
                       "SELECT 'C' || g, 'B' || g, '书', '01', 1 FROM generate_series(1, 200000) AS g"));
    // The server process of this connection, so another connection can end it.
    const int session = db::Query(database, QStringLiteral("SELECT pg_backend_pid()")).scalar().toInt();
    CallingWindow caller;
    PickerForm& picker = circulation::TChooseBookForm::instance(database, caller.widget());
    // The list is still being read when the server goes.
    QVERIFY(picker.list().model()->isReading());
    // Sent from a second connection; `pg_terminate_backend` with a timeout waits up to 10,000 ms
    // for the session to end.
    db::Query(fixture.openAnother(), QStringLiteral("SELECT pg_terminate_backend(?, 10000)"))
        .add(session)
        .exec();
    QList<platform::ShownPrompt> told;
    usePicker(picker, [&] {
      // The comma expression adds each poll's prompts to `told` and then tests it, so a prompt
      // shown between polls is not lost.
      QTRY_VERIFY((told += Prompt::takeShown(), !told.isEmpty()));
      // After the loss the list holds no rows.
      QCOMPARE(picker.list().rowCount(), 0);
      clickToolButton(picker, picker.CloseBtn);
    });
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().text, QStringLiteral("无法连接数据库服务器，请稍后再试！"));
    usePicker(picker, [&] {
      // On the next show the whole list is read afresh, with no further prompt.
      QTRY_COMPARE(picker.list().rowCount(), 200000);
      clickToolButton(picker, picker.OkBtn);
    });
    QVERIFY(Prompt::takeShown().isEmpty());
    QVERIFY(picker.hasChosenRow());
  }

  void unreadListIsReadWhenShown_data() { testsupport::addEngineRows(); }
  void unreadListIsReadWhenShown() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addReader(database, QStringLiteral("R1"), 0);
    // With the table renamed away the reader list cannot be read when the picker is made, which
    // shows one prompt and leaves it empty.
    database.execute(QStringLiteral("ALTER TABLE Readers RENAME TO Readers_Away"));
    CallingWindow caller;
    PickerForm& picker = circulation::TChooseReaderForm::instance(fixture.database(), caller.widget());
    QCOMPARE(Prompt::takeShown().size(), 1);
    QCOMPARE(picker.list().rowCount(), 0);
    database.execute(QStringLiteral("ALTER TABLE Readers_Away RENAME TO Readers"));
    // Showing the picker after the table is back reads the list, so 确认 hands over R1.
    usePicker(picker, [&] { picker.OkBtn->trigger(); });
    QVERIFY(Prompt::takeShown().isEmpty());
    QVERIFY(picker.hasChosenRow());
    QCOMPARE(picker.chosenValue(QStringLiteral("Code")).toString(), QStringLiteral("R1"));
  }
};

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestPickerForm)
#include "tst_pickerform.moc"
