/*
 * Drives the reader import dialog through its buttons, sheet tabs, sheet view and column-map grid,
 * with Prompt scripted so that each message it shows can be read back afterwards. Each test builds
 * a dialog on a fixture database, points it at the Readers table, loads its import rules and
 * supplies the paths that the open and save choosers return. Workbooks come from writeReaderSheet,
 * whose fifth row fails the birth-date check, or from a fixture .xls. Outcomes are judged by
 * prompt texts, the dialog's visibility and progress panel, ImportDone and rows counted in the
 * database.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "archivetools/import/ImportProgressPanel.h"
#include "archivetools/import/TFromExcelForm.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompt.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/sheet/WorkbookWriter.h"
#include "support/GridUser.h"
#include "support/TestDatabase.h"

using archivetools::TFromExcelForm;
using platform::Prompt;

namespace {

// Builds one six-cell data row: the code, a name formed by prefixing 读者 to the code, fixed texts
// for the later columns and `birth` in the fourth column, under the header's 出生日期.
QStringList readerRow(const QString& code, const QString& birth) {
  return {code,  QStringLiteral("读者") + code, QStringLiteral("女"),
          birth, QStringLiteral("正常"),        QStringLiteral("普通读者")};
}

// A reader sheet whose row 5 (the header is row 1) has the birth date "abc".
QString writeReaderSheet(const QTemporaryDir& folder) {
  platform::Workbook workbook;
  // Row 1 is the header, so R1 to R4 land on sheet rows 2 to 5 and R4's "abc" sits at view row 4,
  // column 3 (0-based), reported as 第5行，第4列. R2's empty date and R3's slashed date are the ones
  // the import later accepts.
  workbook.sheets.append({QStringLiteral("读者"),
                          {{QStringLiteral("读者编号"), QStringLiteral("读者姓名"), QStringLiteral("性别"),
                            QStringLiteral("出生日期")},
                           readerRow(QStringLiteral("R1"), QStringLiteral("1990-01-01")),
                           readerRow(QStringLiteral("R2"), QString()),
                           readerRow(QStringLiteral("R3"), QStringLiteral("1990/2/3")),
                           readerRow(QStringLiteral("R4"), QStringLiteral("abc"))}});
  const QString path = folder.filePath(QStringLiteral("readers.xlsx"));
  // An empty result on a failed write makes showReaderImport install no open-path chooser.
  return platform::WorkbookWriter::write(workbook, path) ? path : QString();
}

int readerCount(const db::Database& database) {
  // The tests expect either all four sheet rows here or none.
  return db::Query(database, QStringLiteral("SELECT count(*) FROM Readers")).scalar().toInt();
}

void click(TFromExcelForm& form, const QString& caption) {
  QAbstractButton* button = form.button(caption);
  // QVERIFY returns only from this helper, so a missing button records the failure while the
  // calling test carries on.
  QVERIFY(button);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Double-clicks a cell of the sheet view and types a new text over it, then Enter.
void retype(QTableView* view, int row, int column, const QString& text) {
  const QRect cell = view->visualRect(view->model()->index(row, column));
  // A first click selects the cell; the double click at the same point then opens its editor.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QLineEdit* editor = nullptr;
  // The last visible line edit under the viewport is taken as the open editor, passing over hidden
  // ones.
  for (QLineEdit* line : view->viewport()->findChildren<QLineEdit*>())
    if (line->isVisible()) editor = line;
  QVERIFY(editor);
  // Selecting everything and deleting it makes the typed text replace the old value instead of
  // adding to it.
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Delete);
  testsupport::typeText(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the view commits once the key is handled
}

// The dialog as the reader register opens it, offering `sheetPath` when 打开文件 asks for a file.
bool showReaderImport(TFromExcelForm& form, const QString& sheetPath = {}) {
  // The table is set first so that the rules loaded next are the Readers rules.
  form.setTargetTable(QStringLiteral("Readers"));
  form.LoadImportRules();
  // The chooser ignores the name it is offered and always answers sheetPath.
  if (!sheetPath.isEmpty()) form.setOpenPathChooser([sheetPath](const QString&) { return sheetPath; });
  form.show();
  return QTest::qWaitForWindowExposed(&form);
}

}  // namespace

class TestImportWindow : public QObject {
  Q_OBJECT

 private slots:
  // Every test starts with an empty answer script so each prompt is recorded for lastText and
  // takeShown, and scripting stops afterwards.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  // addEngineRows supplies one data row per database engine, and LIBRARY_TEST_DATABASE opens the
  // fixture on that row's engine.
  void badBirthDateFixedInTheViewThenImported_data() { testsupport::addEngineRows(); }
  void badBirthDateFixedInTheViewThenImported() {
    LIBRARY_TEST_DATABASE(fixture);
    QTemporaryDir folder;
    const QString path = writeReaderSheet(folder);
    TFromExcelForm form(fixture.database());
    QVERIFY(showReaderImport(form, path));

    click(form, QStringLiteral("打开文件"));
    QCOMPARE(form.sheetTabs()->count(), 1);
    QCOMPARE(form.sheetTabs()->tabText(0), QStringLiteral("读者"));
    // View row 4, column 3 is sheet row 5, column 4: R4's bad birth date.
    QCOMPARE(form.sheetView()->model()->index(4, 3).data().toString(), QStringLiteral("abc"));

    click(form, QStringLiteral("数据效验"));
    // 数据效验 reports the failure but leaves the dialog open with its progress panel hidden, so the
    // operator can correct the cell.
    QCOMPARE(Prompt::lastText(), QStringLiteral("第5行，第4列效验失败！出生日期格式错误！"));
    QVERIFY(form.isVisible());
    QVERIFY(form.progressPanel()->isHidden());

    retype(form.sheetView(), 4, 3, QStringLiteral("1991-12-31"));
    QCOMPARE(form.sheetView()->model()->index(4, 3).data().toString(), QStringLiteral("1991-12-31"));
    // Clears what has been recorded so far, so the count below sees only the import's own prompts.
    Prompt::takeShown();
    click(form, QStringLiteral("导入数据"));
    QCOMPARE(Prompt::lastText(), QStringLiteral("导入成功！"));
    // One prompt, ImportDone at 1 and a closed dialog mark the import as finished, with all four
    // sheet rows written.
    QCOMPARE(Prompt::takeShown().size(), 1);
    QCOMPARE(form.ImportDone(), 1);
    QVERIFY(!form.isVisible());
    QCOMPARE(readerCount(fixture.database()), 4);
  }

  void failedCheckOnImportClosesAndWritesNothing_data() { testsupport::addEngineRows(); }
  void failedCheckOnImportClosesAndWritesNothing() {
    LIBRARY_TEST_DATABASE(fixture);
    QTemporaryDir folder;
    const QString path = writeReaderSheet(folder);
    TFromExcelForm form(fixture.database());
    QVERIFY(showReaderImport(form, path));
    click(form, QStringLiteral("打开文件"));
    // 导入数据 runs the same check on its own; on failure it gives the same message, but unlike 数据效验
    // it closes the dialog with ImportDone at 0 and nothing written.
    click(form, QStringLiteral("导入数据"));
    QCOMPARE(Prompt::lastText(), QStringLiteral("第5行，第4列效验失败！出生日期格式错误！"));
    QCOMPARE(form.ImportDone(), 0);
    QVERIFY(!form.isVisible());
    QCOMPARE(readerCount(fixture.database()), 0);
  }

  void importWithoutFileClosesSilently() {
    // One engine only, since no data is written here.
    testsupport::TestDatabase fixture(db::Dialect::Sqlite);
    TFromExcelForm form(fixture.database());
    QVERIFY(showReaderImport(form));
    // With no file opened, 导入数据 closes the dialog without showing any prompt.
    click(form, QStringLiteral("导入数据"));
    QVERIFY(Prompt::takeShown().isEmpty());
    QCOMPARE(form.ImportDone(), 0);
    QVERIFY(!form.isVisible());
  }

  void notAWorkbookIsRefused() {
    testsupport::TestDatabase fixture(db::Dialect::Sqlite);
    QTemporaryDir folder;
    // A plain text file under an .xls name, which the reader refuses as not a workbook; the dialog
    // is then left with no file name and no tabs.
    const QString path = folder.filePath(QStringLiteral("list.xls"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("编号,姓名\n");
    file.close();
    TFromExcelForm form(fixture.database());
    QVERIFY(showReaderImport(form, path));
    click(form, QStringLiteral("打开文件"));
    QCOMPARE(Prompt::lastText(), platform::WorkbookReader::notAWorkbookMessage());
    QCOMPARE(form.importer().fileName(), QString());
    QCOMPARE(form.sheetTabs()->count(), 0);
  }

  // A damaged .xls (its reading process fails) says so; the workbook open before, with the
  // operator's correction, stays.
  void damagedWorkbookKeepsTheSheetOpenBefore() {
    testsupport::TestDatabase fixture(db::Dialect::Sqlite);
    QTemporaryDir folder;
    const QString good = writeReaderSheet(folder);
    // The first half of the fixture .xls is copied to damaged.xls, so its reading fails partway
    // through.
    QFile xls(QStringLiteral(FIXTURE_DIR "/readers.xls"));
    QVERIFY(xls.open(QIODevice::ReadOnly));
    const QString damaged = folder.filePath(QStringLiteral("damaged.xls"));
    QFile cut(damaged);
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(xls.read(xls.size() / 2));
    cut.close();
    TFromExcelForm form(fixture.database());
    QVERIFY(showReaderImport(form, good));
    click(form, QStringLiteral("打开文件"));
    // This correction must still be there after the failed open below.
    retype(form.sheetView(), 4, 3, QStringLiteral("1991-12-31"));

    // Only the second 打开文件 is offered the damaged path.
    form.setOpenPathChooser([&](const QString&) { return damaged; });
    click(form, QStringLiteral("打开文件"));
    QCOMPARE(Prompt::lastText(), platform::WorkbookReader::damagedMessage());
    QVERIFY(form.isVisible());
    QVERIFY(form.progressPanel()->isHidden());
    // The earlier file name, the corrected cell and an enabled 打开文件 show that the failed open left
    // the earlier state unchanged.
    QCOMPARE(form.importer().fileName(), good);
    QCOMPARE(form.sheetView()->model()->index(4, 3).data().toString(), QStringLiteral("1991-12-31"));
    QVERIFY(form.button(QStringLiteral("打开文件"))->isEnabled());
  }

  // The workbook is read while the dialog shows 数据读取; 停止 ends the reading, silently.
  void stopEndsAReadingThatHangs() {
    testsupport::TestDatabase fixture(db::Dialect::Sqlite);
    QTemporaryDir folder;
    // An executable named library-xls-reader that only sleeps, put in the folder
    // LIBRARY_PROGRAM_DIR is pointed at below, so reading slow.xls does not end by itself.
    const QString reader = folder.filePath(QStringLiteral("library-xls-reader"));
    QFile script(reader);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec sleep 600\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString path = folder.filePath(QStringLiteral("slow.xls"));
    QFile xls(path);
    QVERIFY(xls.open(QIODevice::WriteOnly));
    xls.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    xls.close();
    // The old value is kept and written back once the open returns, so later code sees the usual
    // program folder.
    const QByteArray programFolder = qgetenv("LIBRARY_PROGRAM_DIR");
    qputenv("LIBRARY_PROGRAM_DIR", folder.path().toLocal8Bit());

    TFromExcelForm form(fixture.database());
    QVERIFY(showReaderImport(form, path));
    QString captionWhileReading;
    bool openDisabled = false;
    // The click below returns only when reading ends, so this timer fires during the reading: it
    // records the panel caption and whether 打开文件 is disabled, then presses 停止.
    QTimer::singleShot(300, &form, [&] {
      captionWhileReading = form.progressPanel()->caption();
      openDisabled = !form.button(QStringLiteral("打开文件"))->isEnabled();
      QTest::mouseClick(form.progressPanel()->stopButton(), Qt::LeftButton);
    });
    click(form, QStringLiteral("打开文件"));
    qputenv("LIBRARY_PROGRAM_DIR", programFolder);
    QCOMPARE(captionWhileReading, QStringLiteral("数据读取"));
    QVERIFY(openDisabled);
    // Stopping shows no prompt, leaves no file name and keeps the dialog open.
    QVERIFY(Prompt::takeShown().isEmpty());
    QVERIFY(form.progressPanel()->isHidden());
    QCOMPARE(form.importer().fileName(), QString());
    QVERIFY(form.isVisible());
  }

  // An .xls is saved as .xlsx beside it, with the correction made in the view; the next save
  // goes over the .xlsx without asking.
  void savedAsXlsxWithTheCorrection() {
    testsupport::TestDatabase fixture(db::Dialect::Sqlite);
    QTemporaryDir folder;
    const QString xls = folder.filePath(QStringLiteral("readers.xls"));
    QVERIFY(QFile::copy(QStringLiteral(FIXTURE_DIR "/readers.xls"), xls));
    TFromExcelForm form(fixture.database());
    form.setTargetTable(QStringLiteral("Readers"));
    form.LoadImportRules();
    // The save chooser records each name it is offered and accepts it unchanged, so `proposed`
    // shows whether the dialog asked.
    form.setOpenPathChooser([&](const QString&) { return xls; });
    QStringList proposed;
    form.setSavePathChooser([&](const QString& name) {
      proposed.append(name);
      return name;
    });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    click(form, QStringLiteral("打开文件"));
    // The fixture .xls holds two sheets, one tab each.
    QCOMPARE(form.sheetTabs()->count(), 2);
    // The second sheet is shown by its tab, and the first again.
    QTest::mouseClick(form.sheetTabs(), Qt::LeftButton, {}, form.sheetTabs()->tabRect(1).center());
    // Clicking tab 1 makes sheet 1 the active one; its first cell reads 第二页.
    QCOMPARE(form.importer().activeSheet(), 1);
    QCOMPARE(form.sheetView()->model()->index(0, 0).data().toString(), QStringLiteral("第二页"));
    QTest::mouseClick(form.sheetTabs(), Qt::LeftButton, {}, form.sheetTabs()->tabRect(0).center());
    // View row 3, column 1 is the cell read back below as cell(1, 3), column first and row second,
    // both 0-based.
    QCOMPARE(form.sheetView()->model()->index(3, 1).data().toString(), QStringLiteral("李四"));
    retype(form.sheetView(), 3, 1, QStringLiteral("王五"));
    click(form, QStringLiteral("保存文件"));
    const QString xlsx = folder.filePath(QStringLiteral("readers.xlsx"));
    // The first save proposes readers.xlsx beside the .xls, and the importer then works on that
    // file.
    QCOMPARE(proposed, QStringList{xlsx});
    QCOMPARE(form.importer().fileName(), xlsx);
    click(form, QStringLiteral("保存文件"));
    // The second save goes straight to the .xlsx without calling the chooser again.
    QCOMPARE(proposed.size(), 1);

    platform::Workbook saved;
    platform::Workbook original;
    QString error;
    QVERIFY(platform::WorkbookReader::read(xlsx, &saved, &error));
    QVERIFY(platform::WorkbookReader::read(xls, &original, &error));
    QCOMPARE(saved.sheets.at(0).cell(1, 3), QStringLiteral("王五"));
    // The .xls itself is left as it was, still holding 李四.
    QCOMPARE(original.sheets.at(0).cell(1, 3), QStringLiteral("李四"));
    // With the same correction applied to the original, both sheets must match cell by cell over
    // the original's used rows and the first 16 columns.
    original.sheets[0].setCell(1, 3, QStringLiteral("王五"));
    for (int sheet = 0; sheet < 2; ++sheet) {
      QCOMPARE(saved.sheets.at(sheet).name, original.sheets.at(sheet).name);
      for (int row = 0; row < original.sheets.at(sheet).usedRowCount(); ++row)
        for (int column = 0; column < 16; ++column)
          QCOMPARE(saved.sheets.at(sheet).cell(column, row), original.sheets.at(sheet).cell(column, row));
    }
  }

  void columnMapEditedAndSaved_data() { testsupport::addEngineRows(); }
  void columnMapEditedAndSaved() {
    LIBRARY_TEST_DATABASE(fixture);
    TFromExcelForm form(fixture.database());
    QVERIFY(showReaderImport(form));
    testsupport::GridUser map(form.mapGrid());
    // The Readers rules show 16 rows in the map grid.
    QCOMPARE(form.mapGrid()->model()->rowCount(), 16);
    map.doubleClickCell(1, QStringLiteral("DRLH"));
    map.type(QStringLiteral("7"));
    // The editor is still open when 保存设置 is pressed, so the save has to take the pending value; it
    // reaches the rule RD02.
    QVERIFY(map.editor());
    click(form, QStringLiteral("保存设置"));
    QVERIFY(Prompt::takeShown().isEmpty());
    QCOMPARE(db::Query(fixture.database(), QStringLiteral("SELECT DRLH FROM SJDRGZ WHERE Id = 'RD02'"))
                 .scalar()
                 .toInt(),
             7);
  }

  // A column changed elsewhere: 保存设置 names its field, shows it as stored, and the next
  // 保存设置 writes the other column's edit.
  void columnChangedElsewhereKeepsTheOtherEdit_data() { testsupport::addEngineRows(); }
  void columnChangedElsewhereKeepsTheOtherEdit() {
    LIBRARY_TEST_DATABASE(fixture);
    TFromExcelForm form(fixture.database());
    QVERIFY(showReaderImport(form));
    testsupport::GridUser map(form.mapGrid());
    // Grid row 2's ZDMS text is the field name the conflict message must quote.
    const QString field = form.mapGrid()->cellText(2, form.mapGrid()->positionOf(QStringLiteral("ZDMS")));
    map.doubleClickCell(1, QStringLiteral("DRLH"));
    map.type(QStringLiteral("7"));
    map.pressKey(Qt::Key_Return);
    map.doubleClickCell(2, QStringLiteral("DRLH"));
    map.type(QStringLiteral("8"));
    map.pressKey(Qt::Key_Return);
    // A second connection changes RD03, the rule behind grid row 2, after that row was edited, so
    // saving finds it changed.
    db::Query(fixture.openAnother(), QStringLiteral("UPDATE SJDRGZ SET DRLH = 9 WHERE Id = 'RD03'")).exec();

    // The failed save names that field and reloads grid row 2 with the stored 9.
    click(form, QStringLiteral("保存设置"));
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text,
             QStringLiteral("保存失败！\n记录“%1”已被其他工作站修改或删除，已重新读取。").arg(field));
    QCOMPARE(form.mapGrid()->cellText(2, form.mapGrid()->positionOf(QStringLiteral("DRLH"))),
             QStringLiteral("9"));

    // The second save still writes grid row 1's edit, which the conflict did not discard.
    click(form, QStringLiteral("保存设置"));
    QVERIFY(Prompt::takeShown().isEmpty());
    QCOMPARE(db::Query(fixture.database(), QStringLiteral("SELECT DRLH FROM SJDRGZ WHERE Id = 'RD02'"))
                 .scalar()
                 .toInt(),
             7);
  }

  // The answer to 保存设置's COMMIT is lost: that message alone, and the map as stored (the new
  // column on SQLite, where it committed; the old one on PostgreSQL).
  void unansweredColumnMapSaveReadsItAgain_data() { testsupport::addEngineRows(); }
  void unansweredColumnMapSaveReadsItAgain() {
    LIBRARY_TEST_DATABASE(fixture);
    TFromExcelForm form(fixture.database());
    QVERIFY(showReaderImport(form));
    testsupport::GridUser map(form.mapGrid());
    map.doubleClickCell(1, QStringLiteral("DRLH"));
    map.type(QStringLiteral("7"));
    // The answer to the next COMMIT is lost, so the dialog cannot tell whether its save took
    // effect.
    fixture.loseNextCommitAnswer(fixture.database());
    click(form, QStringLiteral("保存设置"));
    // Removes the hook so the queries below commit normally.
    fixture.database().setBeforeCommit({});
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("数据库连接中断，无法确认事务是否已经提交！"));
    const int stored =
        db::Query(fixture.database(), QStringLiteral("SELECT DRLH FROM SJDRGZ WHERE Id = 'RD02'"))
            .scalar()
            .toInt();
    // On SQLite the 7 was committed; on PostgreSQL the old value stayed.
    QCOMPARE(stored == 7, fixture.dialect() == db::Dialect::Sqlite);
    // Either way the grid shows exactly what is stored, having read the map again.
    QCOMPARE(form.mapGrid()->cellText(1, form.mapGrid()->positionOf(QStringLiteral("DRLH"))),
             QString::number(stored));
  }
};

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
