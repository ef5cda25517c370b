/*
 * Tests the grid's filter row by filling a three-book table and opening it in a BatchTable shown
 * through a DataGrid with the filter row on. Each case then types into the per-column filter
 * editors and compares the codes of the rows that remain. FilteredList sets up the model, columns,
 * display and filter row in that order, and detaches the model when it goes away. Each case runs
 * once for each listed database engine.
 */
#include <QLineEdit>
#include <QTest>

#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridHeader.h"
#include "platform/grid/GridTableView.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using platform::BatchTable;
using platform::DataGrid;
using platform::GridColumn;

namespace {

// Books with codes in both cases, a price, a date and an empty author.
void fill(const db::Database& database) {
  const QString book =
      QStringLiteral("INSERT INTO TSDA (Code, Name, TSJG, CBRQ, ZZMC) VALUES (?, ?, ?, ?, ?)");
  const QList<QVariantList> rows{
      {"ab-1", "中国史", 12.5, QDate(2024, 3, 5), "王"},
      {"AB-2", "世界史", 8.0, QDate(2023, 1, 9), QVariant()},
      {"cd-3", "数学", 112.5, QDate(2024, 11, 1), "李"},
  };
  for (const QVariantList& row : rows) {
    // A new query is built for each row, and its values are added in the order of the five
    // placeholders.
    db::Query query(database, book);
    for (const QVariant& value : row)
      query.add(value.typeId() == QMetaType::QDate ? db::dateParameter(database.dialect(), value.toDate())
                                                   : value);
    query.exec();
  }
}

struct FilteredList {
  explicit FilteredList(const db::Database& database) : table(database) {
    table.setDateColumns({QStringLiteral("CBRQ")});
    // ORDER BY ID keeps rows in insert order, which every expected code list assumes.
    table.open(QStringLiteral("SELECT Code, Name, TSJG, CBRQ, ZZMC FROM TSDA ORDER BY ID"));
    grid.setModel(&table);
    grid.setColumns({GridColumn{.field = "Code"}, GridColumn{.field = "Name"}, GridColumn{.field = "TSJG"},
                     GridColumn{.field = "CBRQ"}, GridColumn{.field = "ZZMC"}});
    grid.resize(800, 300);
    grid.show();
    grid.setFilterRowVisible(true);
  }
  // Detaches the table from the grid in the destructor body, before either member is destroyed.
  ~FilteredList() { grid.setModel(nullptr); }

  QLineEdit* box(const QString& field) const {
    // Turns the field into its displayed position, then into the model column whose filter editor
    // the header holds.
    return grid.view()->gridHeader()->filterEditor(grid.modelColumnOf(grid.positionOf(field)));
  }
  void type(const QString& field, const QString& text) const {
    QLineEdit* editor = box(field);
    // Selecting and deleting first makes the new text replace any earlier text instead of adding
    // to it.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    testsupport::typeText(editor, text);
  }
  QStringList codes() const {
    QStringList result;
    // Counts rows on the table itself, so these checks require the filter to narrow the model's
    // row count, not only the view; column 0 is Code.
    for (int row = 0; row < table.rowCount(); ++row) result << grid.cellText(row, 0);
    return result;
  }

  BatchTable table;
  DataGrid grid;
};

}  // namespace

class TestGridFilter : public QObject {
  Q_OBJECT

 private slots:
  // A row shows when every filled box's text is found in its cell, letter case aside.
  void typedTextsNarrowTheRows_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("typed");  // field, text, field, text ...
    QTest::addColumn<QStringList>("shown");
    for (const char* engine : {"sqlite", "postgres"}) {
      const QString e = QString::fromLatin1(engine);
      QTest::addRow("%s:part of a text", engine)
          << e << QStringList{"Name", "史"} << QStringList{"ab-1", "AB-2"};
      QTest::addRow("%s:letter case aside", engine)
          << e << QStringList{"Code", "aB"} << QStringList{"ab-1", "AB-2"};
      QTest::addRow("%s:blanks around", engine) << e << QStringList{"Name", "  数学 "} << QStringList{"cd-3"};
      QTest::addRow("%s:every box", engine)
          << e << QStringList{"Name", "史", "Code", "2"} << QStringList{"AB-2"};
      // "12.5" matches both 12.5 and 112.5, since the match is a part of the shown text.
      QTest::addRow("%s:number as written", engine)
          << e << QStringList{"TSJG", "12.5"} << QStringList{"ab-1", "cd-3"};
      QTest::addRow("%s:date as written", engine)
          << e << QStringList{"CBRQ", "2024-"} << QStringList{"ab-1", "cd-3"};
      // The row with a null author drops out once the ZZMC box holds any text.
      QTest::addRow("%s:empty cell", engine) << e << QStringList{"ZZMC", "王"} << QStringList{"ab-1"};
      QTest::addRow("%s:nothing found", engine) << e << QStringList{"Name", "化学"} << QStringList{};
      // Text of blanks alone trims to nothing and leaves every row.
      QTest::addRow("%s:only blanks", engine)
          << e << QStringList{"Name", "   "} << QStringList{"ab-1", "AB-2", "cd-3"};
    }
  }
  void typedTextsNarrowTheRows() {
    QFETCH(QStringList, typed);
    QFETCH(QStringList, shown);
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    FilteredList list(fixture.database());
    // Reads field and text in pairs; an odd last entry is skipped by the i + 1 bound.
    for (qsizetype i = 0; i + 1 < typed.size(); i += 2) list.type(typed.at(i), typed.at(i + 1));
    QCOMPARE(list.codes(), shown);
  }

  // A hidden column's text and a hidden filter row narrow nothing; the texts stay.
  void hiddenTextsDoNotNarrow_data() { testsupport::addEngineRows(); }
  void hiddenTextsDoNotNarrow() {
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    FilteredList list(fixture.database());
    list.type(QStringLiteral("Name"), QStringLiteral("数"));
    QCOMPARE(list.codes(), QStringList{"cd-3"});
    const int name = list.grid.positionOf(QStringLiteral("Name"));
    // Hiding Name lifts its filter, while the next steps show that its text still applies once the
    // column returns.
    list.grid.setColumnVisible(name, false);
    QCOMPARE(list.codes(), (QStringList{"ab-1", "AB-2", "cd-3"}));
    list.grid.setColumnVisible(name, true);
    QCOMPARE(list.codes(), QStringList{"cd-3"});
    list.grid.setFilterRowVisible(false);
    QCOMPARE(list.codes(), (QStringList{"ab-1", "AB-2", "cd-3"}));
    list.grid.setFilterRowVisible(true);
    // Showing the filter row again brings back the earlier text along with its narrowing.
    QCOMPARE(list.box(QStringLiteral("Name"))->text(), QStringLiteral("数"));
    QCOMPARE(list.codes(), QStringList{"cd-3"});
  }
};

QTEST_MAIN(TestGridFilter)
#include "tst_gridfilter.moc"
