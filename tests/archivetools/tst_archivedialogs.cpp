/*
 * Drives the archive list window's column settings and batch modification dialogs as an operator
 * would, with mouse clicks and key presses. It then checks what the dialogs leave in the grid, the
 * batch table and the database. whileShown runs a callback while the dialog opened by a button is
 * up. The helpers read the dialog's list as titles and check marks, toggle rows, step through list
 * boxes and count stored copy numbers.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>

#include "ArchiveListWindow.h"
#include "archivetools/columns/TDABatchModifForm.h"
#include "archivetools/columns/TDALISTShowSZForm.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridHeader.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"
#include "support/WhileShown.h"

using archivetools::TDABatchModifForm;
using archivetools::TDALISTShowSZForm;
using platform::Prompt;

namespace {

void fill(const db::Database& database) {
  // Five books coded T1 to T5, since code is incremented before use; the two names containing 史
  // are the ones the filter tests keep.
  const QString book = QStringLiteral("INSERT INTO TSDA (Code, Name, KCZL) VALUES (?, ?, ?)");
  const QList<QPair<QString, int>> books{{"中国史", 2}, {"数学", 1}, {"世界史", 5}, {"物理", 3}, {"化学", 0}};
  int code = 0;
  for (const auto& [name, copies] : books)
    db::Query(database, book).add(QStringLiteral("T%1").arg(++code)).add(name).add(copies).exec();
}

QStringList column(const QTableWidget* list, int column) {
  QStringList texts;
  for (int row = 0; row < list->rowCount(); ++row) texts << list->item(row, column)->text();
  return texts;
}

// Gives one mark per row from the check box in column 1: x for checked and - for unchecked. For
// example, xxxxxx- means only the last row is unchecked.
QString checks(const QTableWidget* list) {
  QString marks;
  for (int row = 0; row < list->rowCount(); ++row)
    marks += list->item(row, 1)->checkState() == Qt::Checked ? QLatin1Char('x') : QLatin1Char('-');
  return marks;
}

// A click on the box itself (the check box is as wide as the dialog).
void clickBox(QCheckBox* box) {
  QStyleOptionButton option;
  option.initFrom(box);
  QTest::mouseClick(box, Qt::LeftButton, {},
                    box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

// The operator clicks the row's box, then turns it over with the space bar.
void toggleRow(QTableWidget* list, int row) {
  // The click lands on column 0, Right moves to the check column 1, and Space flips its check
  // state.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row, 0)).center());
  QTest::keyClick(list->viewport(), Qt::Key_Right);
  QTest::keyClick(list->viewport(), Qt::Key_Space);
}

// Steps through a list box with the arrow keys to the entry.
void choose(QComboBox* box, const QString& entry) {
  box->setFocus();
  // Presses Down until the entry is current, at most count + 1 times, so an absent entry cannot
  // loop forever and the final compare fails for it. Only Down is used, so the entry must lie
  // below the current one.
  for (int step = 0; step <= box->count() && box->currentText() != entry; ++step)
    QTest::keyClick(box, Qt::Key_Down);
  QCOMPARE(box->currentText(), entry);
}

int copiesWhere(const db::Database& database, int copies) {
  return db::Query(database, QStringLiteral("SELECT count(*) FROM TSDA WHERE KCZL = ?"))
      .add(copies)
      .scalar()
      .toInt();
}

QLineEdit* filterEditor(platform::DataGrid* grid, const QString& field) {
  // Maps the field name to its grid position, then to the model column whose filter editor the
  // header holds.
  return grid->view()->gridHeader()->filterEditor(grid->modelColumnOf(grid->positionOf(field)));
}

}  // namespace

class TestArchiveDialogs : public QObject {
  Q_OBJECT

 private slots:
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  // The list offers Chinese titles only, the hidden and the computed ones included; 确认 shows
  // and hides the columns and switches the filter row, 放弃 changes nothing.
  void columnSettingsShowHideAndFilter_data() { testsupport::addEngineRows(); }
  void columnSettingsShowHideAndFilter() {
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    ArchiveListWindow window(fixture.database());
    window.show();
    platform::DataGrid* grid = window.grid;
    // The list holds seven titles in grid order. ISBN is left out for its Latin label, while the
    // hidden 作者名称 and the computed 图书状态 are included; only the hidden one starts unchecked.
    QVERIFY(whileShown<TDALISTShowSZForm>(window.SetListBtn, [](TDALISTShowSZForm& form) {
      QCOMPARE(form.windowTitle(), QStringLiteral("设置数据列表的显示属性"));
      QCOMPARE(column(form.ListDBGridEh, 0), (QStringList{"图书编号", "图书名称", "图书价格", "库存总量",
                                                          "出版日期", "图书状态", "作者名称"}));
      QCOMPARE(checks(form.ListDBGridEh), QStringLiteral("xxxxxx-"));
      QVERIFY(!form.xsCheckBox->isChecked());
      clickBox(form.xsCheckBox);
      // Row 2 is 图书价格, which goes off, and row 6 is 作者名称, which goes on.
      toggleRow(form.ListDBGridEh, 2);
      toggleRow(form.ListDBGridEh, 6);
      QCOMPARE(checks(form.ListDBGridEh), QStringLiteral("xx-xxxx"));
      QTest::mouseClick(form.OKBtn, Qt::LeftButton);
    }));
    QVERIFY(grid->filterRowVisible());
    QVERIFY(!grid->isColumnVisible(grid->positionOf(QStringLiteral("TSJG"))));
    QVERIFY(grid->isColumnVisible(grid->positionOf(QStringLiteral("ZZMC"))));
    // ISBN is not in the list, so it stays as it was.
    QVERIFY(grid->isColumnVisible(grid->positionOf(QStringLiteral("ISBN"))));

    // Reopening shows the settings applied by 确认; the changes made this time are dropped by 放弃.
    QVERIFY(whileShown<TDALISTShowSZForm>(window.SetListBtn, [](TDALISTShowSZForm& form) {
      QVERIFY(form.xsCheckBox->isChecked());
      QCOMPARE(checks(form.ListDBGridEh), QStringLiteral("xx-xxxx"));
      clickBox(form.xsCheckBox);
      toggleRow(form.ListDBGridEh, 0);
      QTest::mouseClick(form.CencelBtn, Qt::LeftButton);
    }));
    QVERIFY(grid->filterRowVisible());
    QVERIFY(grid->isColumnVisible(grid->positionOf(QStringLiteral("Code"))));
  }

  // Latin titles only: nothing is listed, and 确认 still switches the filter row.
  void columnSettingsWithoutChineseTitles_data() { testsupport::addEngineRows(); }
  void columnSettingsWithoutChineseTitles() {
    LIBRARY_TEST_DATABASE(fixture);
    platform::BatchTable table(fixture.database());
    table.open(QStringLiteral("SELECT Code, ISBN FROM TSDA"));
    platform::DataGrid grid;
    grid.setModel(&table);
    QPushButton settings(QStringLiteral("设置"));
    QObject::connect(&settings, &QPushButton::clicked, &grid,
                     [&grid] { TDALISTShowSZForm::Execute(grid, &grid); });
    grid.show();
    settings.show();
    QVERIFY(whileShown<TDALISTShowSZForm>(&settings, [](TDALISTShowSZForm& form) {
      QCOMPARE(form.ListDBGridEh->rowCount(), 0);
      clickBox(form.xsCheckBox);
      // Ctrl+O is expected to confirm the dialog, since the filter row is shown afterwards.
      QTest::keyClick(form.xsCheckBox, Qt::Key_O, Qt::ControlModifier);
    }));
    QVERIFY(grid.filterRowVisible());
    grid.setModel(nullptr);
  }

  // With the filter row showing two of five books, 替换 changes exactly those two and 保存
  // writes them; 除 by 0 says "修改失败！" and changes no row.
  void batchModificationOfTheShownRows_data() { testsupport::addEngineRows(); }
  void batchModificationOfTheShownRows() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    fill(database);
    ArchiveListWindow window(database);
    window.show();
    window.grid->setFilterRowVisible(true);
    // Typing 史 into the Name filter keeps 中国史 and 世界史 out of the five books.
    testsupport::typeText(filterEditor(window.grid, QStringLiteral("Name")), QStringLiteral("史"));
    QCOMPARE(window.grid->model()->rowCount(), 2);

    QVERIFY(whileShown<TDABatchModifForm>(window.BatchBtn, [](TDABatchModifForm& form) {
      QCOMPARE(form.windowTitle(), QStringLiteral("批量修改"));
      QCOMPARE(form.xmComboBox->currentIndex(), -1);
      QCOMPARE(form.MSComboBox->currentText(), QStringLiteral("替换"));
      choose(form.xmComboBox, QStringLiteral("库存总量"));
      testsupport::typeText(form.NRTextEdit, QStringLiteral("9"));
      QTest::mouseClick(form.OKBtn, Qt::LeftButton);
      // A successful run shows no prompt and leaves the dialog open.
      QVERIFY(Prompt::takeShown().isEmpty());
      QVERIFY(form.isVisible());  // further runs may follow

      // Division by 0 fails for the whole run, so both shown rows keep the 9 from the first run.
      choose(form.MSComboBox, QStringLiteral("除"));
      form.NRTextEdit->selectAll();
      testsupport::typeText(form.NRTextEdit, QStringLiteral("0"));
      QTest::mouseClick(form.OKBtn, Qt::LeftButton);
      QCOMPARE(Prompt::lastText(), QStringLiteral("修改失败！"));
      QTest::mouseClick(form.CencelBtn, Qt::LeftButton);
    }));
    platform::BatchTable* table = window.table;
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->value(0, QStringLiteral("KCZL")).toInt(), 9);
    QCOMPARE(table->value(1, QStringLiteral("KCZL")).toInt(), 9);
    // The changes are still pending in the table, so no stored row has 9 copies yet.
    QCOMPARE(copiesWhere(database, 9), 0);

    QTest::mouseClick(window.SaveBtn, Qt::LeftButton);
    // lastText above read the failure message without taking it, so that message is the single
    // prompt here; saving added none.
    QVERIFY(Prompt::takeShown().size() == 1);  // only the refused division spoke
    QVERIFY(!table->hasPendingChanges());
    QCOMPARE(copiesWhere(database, 9), 2);
    QCOMPARE(db::Query(database, QStringLiteral("SELECT count(*) FROM TSDA")).scalar().toInt(), 5);
    // The three books not shown keep 1, 3 and 0 copies, and the two shown now hold 9 each: 1 + 3 +
    // 0 + 18 = 22.
    QCOMPARE(db::Query(database, QStringLiteral("SELECT sum(KCZL) FROM TSDA")).scalar().toInt(),
             1 + 3 + 0 + 18);
  }

  void divisionByZeroChangesNothing_data() { testsupport::addEngineRows(); }
  void divisionByZeroChangesNothing() {
    LIBRARY_TEST_DATABASE(fixture);
    fill(fixture.database());
    ArchiveListWindow window(fixture.database());
    window.show();
    QVERIFY(whileShown<TDABatchModifForm>(window.BatchBtn, [](TDABatchModifForm& form) {
      choose(form.xmComboBox, QStringLiteral("库存总量"));
      choose(form.MSComboBox, QStringLiteral("除"));
      testsupport::typeText(form.NRTextEdit, QStringLiteral("0"));
      QTest::mouseClick(form.OKBtn, Qt::LeftButton);
      QTest::mouseClick(form.CencelBtn, Qt::LeftButton);
    }));
    // With no filter all five rows are shown. The failed division leaves no pending change, and
    // 世界史 at index 2 keeps its 5 copies.
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("修改失败！"));
    QVERIFY(!window.table->hasPendingChanges());
    QCOMPARE(window.table->rowCount(), 5);
    QCOMPARE(window.table->value(2, QStringLiteral("KCZL")).toInt(), 5);
  }
};

QTEST_MAIN(TestArchiveDialogs)
#include "tst_archivedialogs.moc"
