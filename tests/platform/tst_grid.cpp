/*
 * Drives DataGrid as a user does, with GridUser clicks and key presses on a shown window. Most
 * cases run over a GridTestModel of five sample rows, the rest over a BatchTable on a test
 * database for each engine. init builds a fresh model and a grid with the four sample columns,
 * with QAbstractItemModelTester watchers on both the model and the grid's presentation model;
 * cleanup destroys them in reverse so no tester outlives what it watches. Cases cover title-click
 * sorting in both TitleSort modes, titles that cannot sort, the current row shared with the model,
 * editing and refused values, check boxes, footers, the filter row, display formats, saved column
 * settings, frozen columns and row colours.
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "GridTestModel.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridHeader.h"
#include "platform/grid/GridPresentationModel.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "platform/widgets/CheckBoxColumnDelegate.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using platform::ColumnFooter;
using platform::DataGrid;
using platform::GridColumn;
using platform::SortKey;
using testsupport::GridUser;

namespace {

// Each value is also the field's model column, which sort keys, filters and view checks below rely
// on.
enum Field { Code, Name, TypeId, TypeName, Price, State };

// Field names in model column order; they must stay in step with Field.
const QStringList fields = {QStringLiteral("Code"),     QStringLiteral("Name"),  QStringLiteral("TypeId"),
                            QStringLiteral("TypeName"), QStringLiteral("Price"), QStringLiteral("State")};

// Five rows out of Code order; Price holds a double, a null, an integer, a double with three
// places and an empty text, so footers and formats meet empty cells.
QList<QVariantList> sampleRows() {
  return {
      {QStringLiteral("003"), QStringLiteral("甲乙"), 2, QStringLiteral("文学"), 2.5, 0},
      {QStringLiteral("001"), QStringLiteral("乙丙"), 1, QStringLiteral("历史"), QVariant(), 1},
      {QStringLiteral("005"), QStringLiteral("甲丁"), 3, QStringLiteral("艺术"), 2, 2},
      {QStringLiteral("002"), QStringLiteral("丙"), 1, QStringLiteral("历史"), 2.345, 0},
      {QStringLiteral("004"), QStringLiteral("乙"), 2, QStringLiteral("文学"), QString(), 0},
  };
}

// Four grid columns over six fields, so TypeId and State have no grid column. Code has a fixed
// footer, Name a row count and Price a sum under 0.##; TypeName sorts by TypeId. Name has no
// title, so its caption comes from the display label set in init.
QList<GridColumn> sampleColumns() {
  return {
      {.field = QStringLiteral("Code"),
       .title = QStringLiteral("编号"),
       .footer = ColumnFooter::fixedText(QStringLiteral("合        计"))},
      {.field = QStringLiteral("Name"), .footer = ColumnFooter::count()},
      {.field = QStringLiteral("TypeName"),
       .title = QStringLiteral("分类"),
       .sortField = QStringLiteral("TypeId")},
      {.field = QStringLiteral("Price"),
       .title = QStringLiteral("价格"),
       .displayFormat = QStringLiteral("0.##"),
       .footer = ColumnFooter::sum()},
  };
}

// Builds an expected sort-key list from field and order pairs, first pair first.
QList<SortKey> keys(std::initializer_list<std::pair<Field, Qt::SortOrder>> terms) {
  QList<SortKey> result;
  for (const auto& [field, order] : terms) result.append(SortKey{field, order});
  return result;
}

// Reads one field for every row the model shows, in shown order.
QStringList columnValues(const GridTestModel& model, Field field) {
  QStringList values;
  for (int row = 0; row < model.rowCount(); ++row) values << model.value(row, field).toString();
  return values;
}

// The readers of a test database in a batch table, and a grid over them.
struct ReaderGrid {
  // The table is bound to Readers keyed by ID before open runs the statement.
  ReaderGrid(const db::Database& database, const QString& statement) : table(database) {
    table.setTable(QStringLiteral("Readers"), QStringLiteral("ID"));
    table.open(statement);
  }
  // Returns false if the window never shows, for the caller to check.
  bool show(const QList<GridColumn>& columns) {
    grid.setModel(&table);
    grid.setColumns(columns);
    grid.resize(480, 240);
    grid.show();
    return QTest::qWaitForWindowExposed(&grid);
  }
  // Declared before the grid, so the grid is destroyed first and never outlives its model.
  platform::BatchTable table;
  DataGrid grid;
};

}  // namespace

// Lets TitleSort be a column of test data.
Q_DECLARE_METATYPE(DataGrid::TitleSort)

class TestGrid : public QObject {
  Q_OBJECT

  std::unique_ptr<GridTestModel> model;
  // Rebuilt by init for every test and released by cleanup.
  std::unique_ptr<DataGrid> grid;
  // Each tester fails the running test when its model breaks a rule of QAbstractItemModel.
  std::unique_ptr<QAbstractItemModelTester> modelTester;
  std::unique_ptr<QAbstractItemModelTester> presentationTester;

  // Takes a grid position, not a model column.
  void clickTitle(int position) { GridUser(grid.get()).clickTitle(position); }

  // Headers index their filter boxes by model column, hence modelColumnOf; frozen picks the frozen
  // view's header.
  QLineEdit* filterEditor(int position, bool frozen) {
    platform::GridTableView* view = grid->view();
    return (frozen ? view->frozenHeader() : view->gridHeader())->filterEditor(grid->modelColumnOf(position));
  }

 private slots:
  void initTestCase() {
    // The offscreen platform warns on every window that asks for size hints.
    static QtMessageHandler testLog = nullptr;
    // The handler passes every other message to the previous handler; testLog is static so the
    // captureless lambda can reach it.
    testLog =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
          if (!text.contains(QLatin1String("propagateSizeHints"))) testLog(type, context, text);
        });
  }

  void init() {
    model = std::make_unique<GridTestModel>(fields, sampleRows());
    // Gives Name a caption, since its grid column has no title.
    model->setDisplayLabel(Name, QStringLiteral("名称"));
    modelTester = std::make_unique<QAbstractItemModelTester>(
        model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid = std::make_unique<DataGrid>();
    grid->setModel(model.get());
    grid->setColumns(sampleColumns());
    presentationTester = std::make_unique<QAbstractItemModelTester>(
        grid->presentation(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid->resize(500, 260);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
  }
  // Reverse order of init: each tester goes before what it watches, and the grid before its model.
  void cleanup() {
    presentationTester.reset();
    grid.reset();
    modelTester.reset();
    model.reset();
  }

  void sortListCyclesWithMarksAndColours() {
    grid->setTitleSort(DataGrid::TitleSort::SortList);
    const int nameColumn = grid->positionOf(QStringLiteral("Name"));
    const int priceColumn = grid->positionOf(QStringLiteral("Price"));

    // In SortList mode a first click adds the column ascending; rows reorder by Name and caption
    // and drawn title gain the up mark.
    clickTitle(nameColumn);
    QCOMPARE(model->sortKeys(), keys({{Name, Qt::AscendingOrder}}));
    QCOMPARE(columnValues(*model, Name), QStringList({"丙", "乙", "乙丙", "甲丁", "甲乙"}));
    QCOMPARE(grid->columnCaption(nameColumn), QStringLiteral("名称△"));
    QCOMPARE(GridUser(grid.get()).titleShown(nameColumn), QStringLiteral("名称△"));
    // A sorted column's cells take a colour tied to its sort state.
    QCOMPARE(grid->presentation()->index(0, Name).data(Qt::ForegroundRole).value<QColor>(),
             QColor(0, 0x40, 0));

    // Price joins as second key; the second Name click turns it descending in place, so Price
    // stays after it.
    clickTitle(priceColumn);
    clickTitle(nameColumn);
    QCOMPARE(model->sortKeys(), keys({{Name, Qt::DescendingOrder}, {Price, Qt::AscendingOrder}}));
    QCOMPARE(GridUser(grid.get()).titleShown(nameColumn), QStringLiteral("名称▽"));
    QCOMPARE(GridUser(grid.get()).titleShown(priceColumn), QStringLiteral("价格△"));
    // SortList shows its order by caption marks, and no header arrow is drawn.
    QCOMPARE(GridUser(grid.get()).arrowsDrawn(), QStringLiteral("----"));  // marks, no arrows
    // Still first but now descending, Name's cells take another colour.
    QCOMPARE(grid->presentation()->index(0, Name).data(Qt::ForegroundRole).value<QColor>(),
             QColor(0, 0, 0x80));
    // columnTitle is the bare title, while the caption carries the mark.
    QCOMPARE(grid->columnTitle(nameColumn), QStringLiteral("名称"));

    // A third click drops Name from the list, leaving Price as the only key; Name's caption and
    // colour go back and the header shows no indicator.
    clickTitle(nameColumn);
    QCOMPARE(model->sortKeys(), keys({{Price, Qt::AscendingOrder}}));
    QCOMPARE(grid->columnCaption(nameColumn), QStringLiteral("名称"));
    QCOMPARE(grid->presentation()->index(0, Name).data(Qt::ForegroundRole).value<QColor>(),
             QColor(Qt::black));
    QCOMPARE(grid->view()->gridHeader()->sortIndicatorSection(), -1);
  }

  void singleColumnSortFollowsTheArrow_data() {
    QTest::addColumn<bool>("movesArrows");
    QTest::addColumn<QList<Qt::SortOrder>>("orders");
    // With moving arrows each click reverses the order; with fixed arrows every click sorts
    // descending.
    QTest::newRow("arrows move") << true
                                 << QList<Qt::SortOrder>{Qt::DescendingOrder, Qt::AscendingOrder,
                                                         Qt::DescendingOrder};
    QTest::newRow("arrows fixed") << false
                                  << QList<Qt::SortOrder>{Qt::DescendingOrder, Qt::DescendingOrder,
                                                          Qt::DescendingOrder};
  }
  void singleColumnSortFollowsTheArrow() {
    QFETCH(bool, movesArrows);
    QFETCH(QList<Qt::SortOrder>, orders);
    grid->setTitleSort(DataGrid::TitleSort::SingleColumn);
    grid->setMovesSortArrows(movesArrows);
    QSignalSpy clicks(grid.get(), &DataGrid::titleClicked);
    clickTitle(grid->positionOf(QStringLiteral("Code")));  // replaced by the clicks below
    const int priceColumn = grid->positionOf(QStringLiteral("Price"));
    for (Qt::SortOrder order : orders) {
      clickTitle(priceColumn);
      QCOMPARE(model->sortKeys(), keys({{Price, order}}));
      const QHeaderView* header = grid->view()->gridHeader();
      // The header indicator sits on Price's model column only when arrows move.
      QCOMPARE(header->sortIndicatorSection(), movesArrows ? int(Price) : -1);
      if (movesArrows) QCOMPARE(header->sortIndicatorOrder(), order);
      // SingleColumn mode puts no mark in the caption.
      QCOMPARE(grid->columnCaption(priceColumn), QStringLiteral("价格"));
    }
    // titleClicked fired for the Code click as well.
    QCOMPARE(clicks.size(), orders.size() + 1);
  }

  // What the titles show after clicks on them: an arrow pointing down on the column sorted
  // descending, up while ascending, and none elsewhere.
  void titleClicksDrawTheSortArrow_data() {
    QTest::addColumn<bool>("movesArrows");
    QTest::addColumn<int>("frozenColumns");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("arrows");  // per column after the clicks: v down, ^ up, - none

    // Price is the fourth grid column, hence the last place in the arrow text.
    QTest::newRow("first click: down") << true << 0 << QStringList{"Price"} << "---v";
    QTest::newRow("second click: up") << true << 0 << QStringList{"Price", "Price"} << "---^";
    QTest::newRow("third click: down again") << true << 0 << QStringList{"Price", "Price", "Price"} << "---v";
    QTest::newRow("another column takes the arrow") << true << 0 << QStringList{"Price", "Name"} << "-v--";
    // With two frozen columns Name's title is in the frozen header, and its arrow is drawn there.
    QTest::newRow("frozen column") << true << 2 << QStringList{"Name", "Name"} << "-^--";
    QTest::newRow("arrows that do not move are not drawn")
        << false << 0 << QStringList{"Price", "Price"} << "----";
  }
  void titleClicksDrawTheSortArrow() {
    QFETCH(bool, movesArrows);
    QFETCH(int, frozenColumns);
    QFETCH(QStringList, clicks);
    QFETCH(QString, arrows);
    // Widths and window size give every title room on screen.
    for (int position = 0; position < grid->columnCount(); ++position) grid->setColumnWidth(position, 110);
    grid->resize(600, 260);
    grid->setFrozenColumnCount(frozenColumns);
    grid->setTitleSort(DataGrid::TitleSort::SingleColumn);
    grid->setMovesSortArrows(movesArrows);
    const GridUser user(grid.get());
    // Before any click no arrow is drawn.
    QCOMPARE(user.arrowsDrawn(), QStringLiteral("----"));
    for (const QString& field : clicks) user.clickTitle(field);
    QCOMPARE(user.arrowsDrawn(), arrows);
    // The clicked title shows its plain title, with no mark.
    QCOMPARE(user.titleShown(grid->positionOf(clicks.last())),
             grid->columnTitle(grid->positionOf(clicks.last())));
  }

  void titlesThatCannotSortChangeNothing_data() {
    QTest::addColumn<GridColumn>("column");
    QTest::newRow("no title button") << GridColumn{.field = QStringLiteral("Name"), .titleButton = false};
    // A sortField naming two fields, or a field the model lacks, leaves the title unable to sort.
    QTest::newRow("look-up on two key fields")
        << GridColumn{.field = QStringLiteral("TypeName"), .sortField = QStringLiteral("TypeId;Code")};
    QTest::newRow("sort field missing")
        << GridColumn{.field = QStringLiteral("Name"), .sortField = QStringLiteral("Nope")};
  }
  void titlesThatCannotSortChangeNothing() {
    QFETCH(GridColumn, column);
    grid->setColumns({GridColumn{.field = QStringLiteral("Code")}, column});
    grid->setTitleSort(DataGrid::TitleSort::SortList);
    const QString before = grid->columnCaption(1);
    clickTitle(1);
    // The model was never asked to sort.
    QCOMPARE(model->sortCalls(), 0);
    QCOMPARE(grid->columnCaption(1), before);
    // The title's sort state keeps tag 0 for this column.
    QCOMPARE(grid->titleSortState().tag(grid->modelColumnOf(1)), 0);
  }

  // A picture and a column the window computes cannot sort: a click on their titles leaves
  // the sort in force, its marks and the rows as they were.
  void pictureAndComputedTitlesChangeNothing_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<DataGrid::TitleSort>("behaviour");
    QTest::addColumn<QString>("field");
    // Two engines by two title modes by two fields: eight rows.
    for (const char* engine : {"sqlite", "postgres"})
      for (const auto& [name, behaviour] : {std::pair("arrow", DataGrid::TitleSort::SingleColumn),
                                            std::pair("sort list", DataGrid::TitleSort::SortList)})
        for (const char* field : {"Photo", "Computed"})
          QTest::addRow("%s:%s:%s", engine, name, field)
              << QString::fromLatin1(engine) << behaviour << QString::fromLatin1(field);
  }
  void pictureAndComputedTitlesChangeNothing() {
    QFETCH(DataGrid::TitleSort, behaviour);
    QFETCH(QString, field);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    // Each reader gets a byte array in Photo, so the column holds pictures.
    for (const QString& code : {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")})
      db::Query(database, QStringLiteral("INSERT INTO Readers (Code, Photo) VALUES (?, ?)"))
          .add(code)
          .add(QByteArray("\x02") + code.toLatin1())
          .exec();
    ReaderGrid readers(database, QStringLiteral("SELECT ID, Code, Photo FROM Readers ORDER BY Code"));
    platform::BatchTable& table = readers.table;
    // A column the table computes from each row's ID, with no database field behind it.
    table.addCalculatedColumn(QStringLiteral("Computed"), QStringLiteral("计算"),
                              [](const platform::RowValues& row) { return row.value(QStringLiteral("ID")); });
    readers.grid.setTitleSort(behaviour);
    QVERIFY(readers.show(
        {GridColumn{.field = QStringLiteral("Code"), .title = QStringLiteral("编号"), .width = 110},
         GridColumn{.field = QStringLiteral("Photo"), .title = QStringLiteral("照片"), .width = 110},
         GridColumn{.field = QStringLiteral("Computed"), .width = 110}}));
    const GridUser user(&readers.grid);
    // A first click on Code gives a sort in force to compare against.
    user.clickTitle(QStringLiteral("Code"));
    // The sort, arrows, three titles and first row are recorded before the second click.
    const QList<SortKey> sorted = table.sortKeys();
    QCOMPARE(sorted.size(), 1);
    const QString arrows = user.arrowsDrawn();
    const QStringList titles = {user.titleShown(0), user.titleShown(1), user.titleShown(2)};
    const QString first = table.value(0, QStringLiteral("Code")).toString();

    user.clickTitle(field);
    QCOMPARE(table.sortKeys(), sorted);
    QCOMPARE(user.arrowsDrawn(), arrows);
    QCOMPARE(QStringList({user.titleShown(0), user.titleShown(1), user.titleShown(2)}), titles);
    // The clicked column keeps tag 0 in the title sort state.
    QCOMPARE(readers.grid.titleSortState().tag(readers.grid.modelColumnOf(readers.grid.positionOf(field))),
             0);
    QCOMPARE(table.value(0, QStringLiteral("Code")).toString(), first);
  }

  // TypeName's sortField sends the key to TypeId while the mark goes on TypeName's caption.
  void lookUpColumnSortsByItsKey() {
    grid->setTitleSort(DataGrid::TitleSort::SortList);
    const int typeColumn = grid->positionOf(QStringLiteral("TypeName"));
    clickTitle(typeColumn);
    QCOMPARE(model->sortKeys(), keys({{TypeId, Qt::AscendingOrder}}));
    QCOMPARE(grid->columnCaption(typeColumn), QStringLiteral("分类△"));
  }

  void currentRowFollowsItsRecord() {
    QSignalSpy moves(grid.get(), &DataGrid::currentRowChanged);
    const int record = 2;  // "005"
    // shownRowOfLoaded maps a loaded record to the row that shows it; unsorted, record 2 is on row
    // 2.
    grid->setCurrentRow(model->shownRowOfLoaded(record));
    QCOMPARE(moves.size(), 1);
    QCOMPARE(grid->currentRow(), 2);

    grid->setTitleSort(DataGrid::TitleSort::SingleColumn);
    clickTitle(grid->positionOf(QStringLiteral("Code")));  // descending: "005" first
    // The current row followed its record to the top: shown row 0, still loaded record 2.
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(model->loadedRow(grid->currentRow()), record);

    // A click on a cell moves the current row and tells the followers.
    platform::GridTableView* view = grid->view();
    const QRect cell = view->visualRect(grid->presentation()->index(3, Price));
    // Row 3 in the descending order is the record with code 002.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid->currentRow(), 3);
    QCOMPARE(moves.last().first().toInt(), 3);
    QSignalSpy doubleClicks(grid.get(), &DataGrid::rowDoubleClicked);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(doubleClicks.size(), 1);
    QCOMPARE(doubleClicks.first().first().toInt(), 3);

    // Filtered out: the first row shown becomes current.
    grid->setFilterRowVisible(true);
    // Every code holds 00; the Name filter leaves two rows and drops the current 002, so row 0
    // becomes current.
    grid->setFilterText(grid->positionOf(QStringLiteral("Code")), QStringLiteral("00"));
    grid->setFilterText(grid->positionOf(QStringLiteral("Name")), QStringLiteral("甲"));
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(grid->currentRow(), 0);

    // After a reload the current row is still 0, and the last change the followers heard is 0.
    model->reload(sampleRows());
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(moves.last().first().toInt(), 0);
  }

  // Over a table of the database, the grid and the table stand on one row, whichever moves,
  // and a reload keeps it.
  void gridAndTableShareTheCurrentRow_data() { testsupport::addEngineRows(); }
  void gridAndTableShareTheCurrentRow() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    for (const QString& code : {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")})
      db::Query(database, QStringLiteral("INSERT INTO Readers (Code) VALUES (?)")).add(code).exec();
    platform::BatchTable table(database);
    table.setTable(QStringLiteral("Readers"), QStringLiteral("ID"));
    table.open(QStringLiteral("SELECT ID, Code FROM Readers ORDER BY Code"));
    DataGrid readers;
    readers.setModel(&table);
    // A grid on a freshly opened table starts on row 0.
    QCOMPARE(readers.currentRow(), 0);

    table.setCurrentRow(2);
    QCOMPARE(readers.currentRow(), 2);
    readers.setCurrentRow(1);
    QCOMPARE(table.currentRow(), 1);

    // After reload the table is back on the row holding R2, row 1 in Code order, and the grid with
    // it.
    table.reload();
    QCOMPARE(table.value(table.currentRow(), QStringLiteral("Code")), QVariant(QStringLiteral("R2")));
    QCOMPARE(readers.currentRow(), 1);
  }

  // A value the table refuses, typed into the grid as a user does, is shown by the grid and
  // leaves the row as it was.
  void refusedValueIsShownByTheGrid_data() { testsupport::addEngineRows(); }
  void refusedValueIsShownByTheGrid() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    db::Query(database, QStringLiteral("INSERT INTO Readers (Code, TypeId) VALUES ('R1', 3)")).exec();
    platform::BatchTable table(database);
    table.setTable(QStringLiteral("Readers"), QStringLiteral("ID"));
    table.open(QStringLiteral("SELECT ID, Code, TypeId FROM Readers"));
    table.setDisplayLabel(QStringLiteral("TypeId"), QStringLiteral("类别"));
    DataGrid readers;
    readers.setModel(&table);
    readers.setReadOnly(false);
    readers.show();
    QVERIFY(QTest::qWaitForWindowExposed(&readers));
    // Prompts raised from here on are recorded, for takeShown to return.
    platform::Prompt::scriptAnswers({});

    QAbstractItemView* view = readers.view();
    const QModelIndex cell = readers.presentation()->index(0, table.columnOf(QStringLiteral("TypeId")));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    // A typed character in a cell of an editable grid opens its editor with that character.
    QTest::keyClicks(view, QStringLiteral("x"));
    // Enter goes to whichever widget holds focus, the open editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The editor hands its text over once the event loop runs.
    QTRY_VERIFY(!platform::Prompt::lastText().isEmpty());

    const QList<platform::ShownPrompt> shown = platform::Prompt::takeShown();
    platform::Prompt::stopScripting();
    QCOMPARE(shown.size(), 1);
    // One prompt, naming the column by the display label set above and quoting the typed text.
    QCOMPARE(shown.first().text, QStringLiteral("类别：“x”不是有效的整数"));
    // The stored value is still 3 and no change waits to be saved.
    QCOMPARE(table.value(0, QStringLiteral("TypeId")).toInt(), 3);
    QVERIFY(!table.hasPendingChanges());
  }

  // An editable grid opens a cell's editor on a double click, on F2 and on a typed character,
  // and Enter keeps what was typed; a read-only grid opens none.
  void cellsAreTypedIntoAsAPersonDoes_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("readOnly");
    // Four ways to start, two engines, editable and read-only: sixteen rows.
    for (const char* engine : {"sqlite", "postgres"})
      for (const char* start : {"double click", "F2", "typing", "input method"})
        for (const bool readOnly : {false, true})
          QTest::addRow("%s:%s:%s", engine, start, readOnly ? "read-only" : "editable")
              << QString::fromLatin1(engine) << QString::fromLatin1(start) << readOnly;
  }
  void cellsAreTypedIntoAsAPersonDoes() {
    QFETCH(QString, start);
    QFETCH(bool, readOnly);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    db::Query(database, QStringLiteral("INSERT INTO Readers (Code, Name) VALUES ('R1', '张三')")).exec();
    ReaderGrid readers(database, QStringLiteral("SELECT ID, Code, Name FROM Readers"));
    // A grid is read-only until told otherwise.
    QVERIFY(readers.grid.isReadOnly());
    readers.grid.setReadOnly(readOnly);
    QVERIFY(readers.show(
        {GridColumn{.field = QStringLiteral("Code")}, GridColumn{.field = QStringLiteral("Name")}}));
    const platform::BatchTable& table = readers.table;

    const GridUser user(&readers.grid);
    user.clickCell(0, QStringLiteral("Name"));
    // A single click selects the cell but opens no editor.
    QVERIFY(!user.editor());
    if (start == QLatin1String("double click"))
      user.doubleClickCell(0, QStringLiteral("Name"));
    else if (start == QLatin1String("F2"))
      user.pressKey(Qt::Key_F2);
    // Typing opens the editor itself, so those starts have no editor to check beforehand.
    const bool typingStarts = start == QLatin1String("typing") || start == QLatin1String("input method");
    if (!typingStarts) QCOMPARE(user.editor() != nullptr, !readOnly);
    // Chinese comes from an input method, which may be the first thing typed into a cell.
    const QString typed =
        start == QLatin1String("input method") ? QStringLiteral("李四Li") : QStringLiteral("Li四");
    // The input method row begins with Chinese, so the first thing reaching the cell is not a
    // Latin letter.
    user.type(typed);
    user.pressKey(Qt::Key_Return);
    // Enter closes the editor in every row.
    QVERIFY(!user.editor());
    // In a read-only grid the typing goes nowhere and the name stays.
    QCOMPARE(table.value(0, QStringLiteral("Name")).toString(), readOnly ? QStringLiteral("张三") : typed);
    QCOMPARE(table.hasPendingChanges(), !readOnly);
  }

  // A check box column turns over by a click on the cell and by the space bar, in an editable
  // grid only.
  void checkBoxesTurnOverByClickAndSpace_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("readOnly");
    for (const char* engine : {"sqlite", "postgres"})
      for (const bool readOnly : {false, true})
        QTest::addRow("%s:%s", engine, readOnly ? "read-only" : "editable")
            << QString::fromLatin1(engine) << readOnly;
  }
  void checkBoxesTurnOverByClickAndSpace() {
    QFETCH(bool, readOnly);
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    for (const QString& code : {QStringLiteral("R1"), QStringLiteral("R2")})
      db::Query(database, QStringLiteral("INSERT INTO Readers (Code, State) VALUES (?, 0)")).add(code).exec();
    ReaderGrid readers(database, QStringLiteral("SELECT ID, Code, State FROM Readers ORDER BY Code"));
    const platform::BatchTable& table = readers.table;
    // The delegate is set for State's model column and owned by the grid as its QObject parent.
    readers.grid.view()->setItemDelegateForColumn(table.columnOf(QStringLiteral("State")),
                                                  new platform::CheckBoxColumnDelegate(&readers.grid));
    readers.grid.setReadOnly(readOnly);
    QVERIFY(readers.show(
        {GridColumn{.field = QStringLiteral("Code")}, GridColumn{.field = QStringLiteral("State")}}));
    // An editable grid turns State from 0 to 1; a read-only one leaves it 0.
    const int on = readOnly ? 0 : 1;

    const GridUser user(&readers.grid);
    user.clickCell(0, QStringLiteral("State"));
    QCOMPARE(table.value(0, QStringLiteral("State")).toInt(), on);
    // Down moves the current row to the second reader.
    user.pressKey(Qt::Key_Down);
    QCOMPARE(readers.grid.currentRow(), 1);
    user.pressKey(Qt::Key_Space);
    QCOMPARE(table.value(1, QStringLiteral("State")).toInt(), on);
    // A second space turns the box back.
    user.pressKey(Qt::Key_Space);
    QCOMPARE(table.value(1, QStringLiteral("State")).toInt(), 0);
    // A check box column opens no text editor on F2, editable or not.
    user.pressKey(Qt::Key_F2);
    QVERIFY(!user.editor());
  }

  void footersIgnoreEmptyCellsAndFollowTheFilter() {
    const int codeColumn = grid->positionOf(QStringLiteral("Code"));
    const int nameColumn = grid->positionOf(QStringLiteral("Name"));
    const int priceColumn = grid->positionOf(QStringLiteral("Price"));
    QVERIFY(grid->hasFooter());
    QCOMPARE(grid->footerText(codeColumn), QStringLiteral("合        计"));
    QCOMPARE(grid->footerText(priceColumn), QStringLiteral("6.85"));  // 2.5 + 2 + 2.345
    // Count gives the five shown rows.
    QCOMPARE(grid->footerText(nameColumn), QStringLiteral("5"));
    // A column with no footer shows empty text.
    QCOMPARE(grid->footerText(grid->positionOf(QStringLiteral("TypeName"))), QString());

    grid->setFilterRowVisible(true);
    QLineEdit* nameFilter = filterEditor(nameColumn, false);
    QVERIFY(nameFilter->isVisible());
    // Three names hold the character; of their prices only the first, 2.5, is a number.
    testsupport::typeText(nameFilter, QStringLiteral("乙"));
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(grid->footerText(priceColumn), QStringLiteral("2.5"));
    QCOMPARE(grid->footerText(nameColumn), QStringLiteral("3"));

    // A stored value change reaches the footer with no new filter.
    model->setStoredValue(0, Price, 10);
    QCOMPARE(grid->footerText(priceColumn), QStringLiteral("10"));

    // visibleColumns carries each shown column's footer, in grid order.
    const QList<platform::VisibleColumn> printed = grid->visibleColumns();
    QCOMPARE(printed.size(), 4);
    QCOMPARE(printed[0].footer, QStringLiteral("合        计"));
    QCOMPARE(printed[3].footer, QStringLiteral("10"));
  }

  void filterRowHandsTypedTextToTheModel() {
    const int nameColumn = grid->positionOf(QStringLiteral("Name"));
    const int codeColumn = grid->positionOf(QStringLiteral("Code"));
    const int titleHeight = grid->view()->gridHeader()->sizeHint().height();
    // The filter boxes exist but stay hidden until the filter row shows.
    QVERIFY(!filterEditor(nameColumn, false)->isVisible());

    grid->setFrozenColumnCount(1);
    grid->setFilterRowVisible(true);
    // The filter row makes the main header taller.
    QVERIFY(grid->view()->gridHeader()->sizeHint().height() > titleHeight);
    // The frozen column's box lives in the frozen view only.
    QVERIFY(filterEditor(codeColumn, true)->isVisible());
    QVERIFY(!filterEditor(codeColumn, false)->isVisible());

    testsupport::typeText(filterEditor(codeColumn, true), QStringLiteral("00"));
    testsupport::typeText(filterEditor(nameColumn, false), QStringLiteral("乙"));
    // Filters are keyed by model column.
    QCOMPARE(model->columnFilters(), (QHash<int, QString>{{Code, "00"}, {Name, "乙"}}));
    QCOMPARE(grid->filterText(codeColumn), QStringLiteral("00"));
    // Every code holds 00, so only the Name filter narrows the rows, to three.
    QCOMPARE(model->rowCount(), 3);

    filterEditor(nameColumn, false)->clear();
    testsupport::typeText(filterEditor(nameColumn, false), QStringLiteral("丙"));
    QCOMPARE(model->columnFilters(), (QHash<int, QString>{{Code, "00"}, {Name, "丙"}}));

    // Hiding the row clears the model's filters, restores all rows and the header height, and
    // keeps the typed texts, which return when it shows again.
    grid->setFilterRowVisible(false);
    QVERIFY(model->columnFilters().isEmpty());
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(grid->view()->gridHeader()->sizeHint().height(), titleHeight);

    grid->setFilterRowVisible(true);
    QCOMPARE(model->columnFilters(), (QHash<int, QString>{{Code, "00"}, {Name, "丙"}}));
    QCOMPARE(filterEditor(nameColumn, false)->text(), QStringLiteral("丙"));
  }

  void numbersShowInTheColumnFormat() {
    const int priceColumn = grid->positionOf(QStringLiteral("Price"));
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row) shown << grid->cellText(row, priceColumn);
    // Null and empty text show empty, 2 shows without places and 2.345 rounds to two.
    QCOMPARE(shown, QStringList({"2.5", "", "2", "2.35", ""}));
    QCOMPARE(grid->cellText(0, grid->positionOf(QStringLiteral("Code"))), QStringLiteral("003"));

    grid->setDisplayFormat(priceColumn, QStringLiteral("0.00"));
    QCOMPARE(grid->cellText(2, priceColumn), QStringLiteral("2.00"));
    // The sum is 6.845, which reads 6.85 under either format.
    QCOMPARE(grid->footerText(priceColumn), QStringLiteral("6.85"));
    grid->setDisplayFormat(priceColumn, QString());
    // With no format the value shows in shortest text.
    QCOMPARE(grid->cellText(3, priceColumn), QStringLiteral("2.345"));
  }

  void columnSettingsRoundTrip() {
    grid->setTitleSort(DataGrid::TitleSort::SortList);
    grid->moveColumn(grid->positionOf(QStringLiteral("Price")), 0);
    grid->setColumnVisible(grid->positionOf(QStringLiteral("Name")), false);
    grid->setColumnWidth(grid->positionOf(QStringLiteral("TypeName")), 150);
    // A title written with a mark: columnTitle strips it, and the sort then adds a real one.
    grid->setColumnTitle(grid->positionOf(QStringLiteral("Code")), QStringLiteral("图书编号△"));
    clickTitle(grid->positionOf(QStringLiteral("Code")));

    const int codeColumn = grid->positionOf(QStringLiteral("Code"));
    QCOMPARE(grid->columnTitle(codeColumn), QStringLiteral("图书编号"));
    QCOMPARE(grid->columnCaption(codeColumn), QStringLiteral("图书编号△"));
    QStringList order;
    for (const GridColumn& column : grid->columns()) order << column.field;
    // columns() follows grid order and keeps hidden columns.
    QCOMPARE(order, QStringList({"Price", "Code", "Name", "TypeName"}));
    // The view's header moved the section, so visual 0 is Price's model column.
    QCOMPARE(grid->view()->horizontalHeader()->logicalIndex(0), int(Price));
    QVERIFY(grid->view()->isColumnHidden(Name));
    // State has no grid column, so the view hides it.
    QVERIFY(grid->view()->isColumnHidden(State));

    QList<QString> printed;
    for (const platform::VisibleColumn& column : grid->visibleColumns())
      printed << QStringLiteral("%1:%2:%3").arg(column.field, column.title).arg(column.width);
    // Only the three shown columns are listed.
    QCOMPARE(printed.size(), 3);
    // Code's width was never set, so it is read from the view.
    QCOMPARE(printed[1], QStringLiteral("Code:图书编号:%1").arg(grid->view()->columnWidth(Code)));
    QCOMPARE(printed[2], QStringLiteral("TypeName:分类:150"));

    // The saved columns give a second grid on the same model equal columns and the same visual
    // order.
    const QList<GridColumn> saved = grid->columns();
    DataGrid copy;
    copy.setModel(model.get());
    copy.setColumns(saved);
    QCOMPARE(copy.columns(), saved);
    for (int visual = 0; visual < fields.size(); ++visual)
      QCOMPARE(copy.view()->horizontalHeader()->logicalIndex(visual),
               grid->view()->horizontalHeader()->logicalIndex(visual));

    // A hidden column keeps its width for when it shows again.
    const int nameColumn = grid->positionOf(QStringLiteral("Name"));
    // A width set while hidden is stored and applied when the column shows.
    grid->setColumnWidth(nameColumn, 77);
    QCOMPARE(grid->columnWidth(nameColumn), 77);
    grid->setColumnVisible(nameColumn, true);
    QCOMPARE(grid->view()->columnWidth(Name), 77);
  }

  void frozenColumnsStayInStepWithTheRows() {
    QList<QVariantList> rows;
    // Two hundred rows so the views can scroll far.
    for (int i = 0; i < 200; ++i)
      rows.append({QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("名%1").arg(i), i % 3,
                   QStringLiteral("类"), i * 1.5, 0});
    model->reload(rows);
    grid->setFrozenColumnCount(2);
    for (int position = 0; position < grid->columnCount(); ++position) grid->setColumnWidth(position, 200);
    // Lets the layout settle before sizes and positions are read.
    QApplication::processEvents();

    platform::GridTableView* view = grid->view();
    QTableView* frozen = view->frozenView();
    QVERIFY(frozen->isVisible());
    // Frozen columns are listed by model column, and the frozen view hides every other column.
    QCOMPARE(view->frozenColumns(), QList<int>({Code, Name}));
    for (int column = 0; column < fields.size(); ++column)
      QCOMPARE(frozen->isColumnHidden(column), column != Code && column != Name);
    // Two columns of 200 make the frozen view 400 wide.
    QCOMPARE(frozen->width(), 400);

    // Vertical scrolling follows both ways between the two views.
    view->verticalScrollBar()->setValue(120);
    QCOMPARE(frozen->verticalScrollBar()->value(), 120);
    QCOMPARE(frozen->rowAt(1), view->rowAt(1));
    frozen->verticalScrollBar()->setValue(30);
    QCOMPARE(view->verticalScrollBar()->value(), 30);

    // Sideways scrolling moves the other columns beneath, not the frozen ones.
    const int codeLeft = view->shownColumnPosition(Code);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QVERIFY(view->horizontalScrollBar()->value() > 0);
    QCOMPARE(view->shownColumnPosition(Code), codeLeft);

    // The current row moves to a frozen cell far down: the rows scroll, the columns stay.
    const int sideways = view->horizontalScrollBar()->value();
    grid->setCurrentRow(190);
    QCOMPARE(view->horizontalScrollBar()->value(), sideways);
    QCOMPARE(frozen->verticalScrollBar()->value(), view->verticalScrollBar()->value());
    // Rows past 150 are in view after the move to row 190.
    QVERIFY(frozen->rowAt(frozen->viewport()->height() / 2) > 150);

    // Frozen titles sort like the others.
    grid->setTitleSort(DataGrid::TitleSort::SingleColumn);
    clickTitle(grid->positionOf(QStringLiteral("Name")));
    QCOMPARE(model->sortKeys(), keys({{Name, Qt::DescendingOrder}}));
    // The arrow is set on the frozen header, which shows Name.
    QCOMPARE(view->frozenHeader()->sortIndicatorSection(), int(Name));

    // Widths follow both ways; hiding a frozen column leaves the others frozen.
    grid->setColumnWidth(grid->positionOf(QStringLiteral("Name")), 120);
    QCOMPARE(frozen->columnWidth(Name), 120);
    // 200 for Code plus 120 for Name gives 320.
    QCOMPARE(frozen->width(), 320);
    grid->setColumnVisible(grid->positionOf(QStringLiteral("Code")), false);
    // Hiding Code leaves Name frozen.
    QCOMPARE(view->frozenColumns(), QList<int>({Name}));
    grid->setFrozenColumnCount(0);
    QVERIFY(!frozen->isVisible());
  }

  void rowColoursAndLegend() {
    const QColor lost(192, 220, 192);
    // The rule gets a shown row and returns its background: State 1 gets one colour, any other
    // State another.
    grid->setRowColourRule([this, lost](int row) {
      return model->value(row, State).toInt() == 1 ? lost : QColor(255, 251, 240);
    });
    grid->setLegend({{QStringLiteral("正常"), QColor(255, 251, 240)}, {QStringLiteral("挂失"), lost}});
    // Row 1, code 001, is the only row with State 1.
    QCOMPARE(grid->presentation()->index(1, Code).data(Qt::BackgroundRole).value<QColor>(), lost);
    QCOMPARE(grid->presentation()->index(0, Code).data(Qt::BackgroundRole).value<QColor>(),
             QColor(255, 251, 240));

    QVERIFY(grid->legend()->isVisible());
    // One box per legend entry, in order, with its label as text and its colour in the Window
    // role.
    const QList<QLabel*> boxes = grid->legend()->boxes();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1]->text(), QStringLiteral("挂失"));
    QCOMPARE(boxes[1]->palette().color(QPalette::Window), lost);
  }
};

// QTEST_MAIN makes a QApplication, which the widgets here need.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
