/*
 * Exercises the spreadsheet export of a grid model and reads the result back. A model of rows and
 * a list of ExportColumn pairs go to exportGridToFile, or through a save dialog to
 * ExportGridToXls. Each pair is a model column index with the title written above it. The written
 * .xlsx is read back with SheetXlsxReader or WorkbookReader to check each cell's text, type and
 * number format. Prompt is scripted around every test, so the prompt an export shows can be
 * checked through lastText or takeShown. Failure cases check that the folder holds nothing new and
 * that an existing file or an open database stays untouched.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include "SheetTableModel.h"
#include "SheetXlsxReader.h"
#include "platform/db/Database.h"
#include "platform/prompt/Prompt.h"
#include "platform/sheet/ExportGridToXls.h"
#include "platform/sheet/WorkbookReader.h"

using platform::ExportColumn;
using platform::Prompt;

namespace {

// Readers as a register lists them; the grid shows 编号, 姓名 and 办证日期, not 备注.
SheetTableModel readers(int count) {
  // Builds count rows in field order Code, Name, Memo, BZRQ, Deposit. The code is zero-padded to
  // four digits, so n = 7 gives "R0007" and n = 1000 gives "R1000". The day is the first of the
  // year plus n days, and the deposit is n * 1.5, so row 1000 holds 1500.
  QList<QVariantList> rows;
  for (int n = 1; n <= count; ++n)
    rows.append({QStringLiteral("R%1").arg(n, 4, 10, QLatin1Char('0')), QStringLiteral("读者%1").arg(n),
                 QStringLiteral("hidden"), QDate(2024, 1, 1).addDays(n), n * 1.5});
  return SheetTableModel({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Memo"),
                          QStringLiteral("BZRQ"), QStringLiteral("Deposit")},
                         {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("备注"),
                          QStringLiteral("办证日期"), QStringLiteral("押金")},
                         rows, 256);
}

// Column indices into the readers model, each with the title exported above it. Index 2, the memo
// column, is skipped, so an exported row has four cells, not five.
const QList<ExportColumn> shownColumns{{0, QStringLiteral("编号")},
                                       {1, QStringLiteral("姓名")},
                                       {3, QStringLiteral("办证日期")},
                                       {4, QStringLiteral("押金")}};

// More rows than a sheet holds, without keeping them.
class OversizedModel : public SheetTableModel {
 public:
  // Holds no rows of its own. Only rowCount and value are overridden, so the export sees a
  // full-size sheet without any data kept in memory.
  OversizedModel() : SheetTableModel({QStringLiteral("Code")}, {QStringLiteral("编号")}, {}) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    // With the title row this makes 1048577 rows, one more than an xlsx sheet can hold, so
    // exporting this model has to fail. A valid parent reports no rows, as a flat table model
    // does.
    return parent.isValid() ? 0 : 1048576;
  }
  QVariant value(int, int) const override { return QStringLiteral("x"); }
};

// Returns an empty array when the file cannot be opened, so a missing file never matches content
// that was written.
QByteArray contentOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder) {
  // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot still
  // shows up in the comparisons.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class TestSheetExport : public QObject {
  Q_OBJECT

 private slots:
  // Every test starts Prompt scripting with an empty list of answers, and cleanup stops it after
  // every test, so a prompt recorded in one test never reaches the next.
  void init() { Prompt::scriptAnswers({}); }
  void cleanup() { Prompt::stopScripting(); }

  // The ending is added unless the name already ends in ".xlsx" in any letter case. ".XLS" and a
  // bare "xlsx" with no point both count as having no ending, so each gets ".xlsx" appended.
  void fileNameGetsTheSpreadsheetEnding_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("chinese without ending")
        << QStringLiteral("/tmp/统计") << QStringLiteral("/tmp/统计.xlsx");
    QTest::newRow("ending") << QStringLiteral("a.xlsx") << QStringLiteral("a.xlsx");
    QTest::newRow("ending in capitals") << QStringLiteral("a.XlSX") << QStringLiteral("a.XlSX");
    QTest::newRow("old ending") << QStringLiteral("a.XLS") << QStringLiteral("a.XLS.xlsx");
    QTest::newRow("letters without point") << QStringLiteral("abcxlsx") << QStringLiteral("abcxlsx.xlsx");
  }
  void fileNameGetsTheSpreadsheetEnding() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(platform::spreadsheetFileName(chosen), written);
  }

  // canFetchMore is true before the export, so the model has not loaded all 1000 rows yet. A file
  // holding 1001 rows, the title row plus one per reader, shows the export fetched the rest
  // itself.
  void everyRowIsWrittenWithTheShownColumns() {
    QTemporaryDir folder;
    SheetTableModel model = readers(1000);
    QVERIFY(model.canFetchMore(QModelIndex()));

    // The chosen name has no ending, and afterwards the folder holds exactly that name with
    // ".xlsx" added.
    QVERIFY(platform::exportGridToFile(model, shownColumns, folder.filePath(QStringLiteral("读者列表"))));
    QCOMPARE(Prompt::lastText(), QStringLiteral("导出成功！"));
    QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("读者列表.xlsx")});

    SheetXlsxReader sheet;
    QVERIFY(sheet.read(folder.filePath(QStringLiteral("读者列表.xlsx"))));
    QCOMPARE(sheet.rows().size(), 1001);
    QStringList titles;
    for (const SheetCell& cell : sheet.rows().first()) titles.append(cell.text);
    QCOMPARE(titles, QStringList({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("办证日期"),
                                  QStringLiteral("押金")}));
    // Every row, the title row included, has exactly the four shown columns, so the memo column
    // never reaches the file.
    for (const QList<SheetCell>& row : sheet.rows()) QCOMPARE(row.size(), 4);

    const QList<SheetCell>& last = sheet.rows().last();
    QCOMPARE(last[0].text, QStringLiteral("R1000"));
    QCOMPARE(last[1].text, QStringLiteral("读者1000"));
    // 2026-09-27 is day 46292 of the sheet calendar.
    QCOMPARE(last[2].type, QStringLiteral("n"));
    // The date is stored as a number with a date format, not as text.
    QCOMPARE(last[2].text, QStringLiteral("46292"));
    QCOMPARE(last[2].numberFormat, QStringLiteral("yyyy-mm-dd"));
    QCOMPARE(last[3].type, QStringLiteral("n"));
    // Row 1000's deposit, 1000 * 1.5.
    QCOMPARE(last[3].text.toDouble(), 1500.0);
  }

  // One row holds, in six columns: a 40000-character text, a short text, a date with a time, an
  // integer, a boolean and a date from a year before the sheet calendar starts.
  void valuesKeepTheirKinds() {
    QTemporaryDir folder;
    const QStringList fields{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                             QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
    SheetTableModel model(fields, fields,
                          {{QString(40000, QChar(0x4E66)), QStringLiteral("短"),
                            QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), 7, true, QDate(1850, 1, 1)}});
    QList<ExportColumn> columns;
    for (int column = 0; column < fields.size(); ++column) columns.append({column, fields[column]});
    QVERIFY(platform::exportGridToFile(model, columns, folder.filePath(QStringLiteral("a"))));

    SheetXlsxReader sheet;
    QVERIFY(sheet.read(folder.filePath(QStringLiteral("a.xlsx"))));
    QCOMPARE(sheet.rows().size(), 2);
    const QList<SheetCell>& row = sheet.rows()[1];
    QCOMPARE(row.size(), 6);
    // Of the 40000 characters only 32767 are kept.
    QCOMPARE(row[0].text, QString(32767, QChar(0x4E66)));  // a cell's limit
    QCOMPARE(row[1].text, QStringLiteral("短"));
    QCOMPARE(row[2].type, QStringLiteral("n"));
    QCOMPARE(row[2].numberFormat, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    // The day serial plus the time as a fraction of a day. 3 * 3600 + 4 * 60 + 5 = 11045 seconds,
    // and 11045 / 86400 is about 0.1278.
    QCOMPARE(row[2].text.toDouble(), 45293 + (3 * 3600 + 4 * 60 + 5) / 86400.0);
    QCOMPARE(row[3].type, QStringLiteral("n"));
    QCOMPARE(row[3].text, QStringLiteral("7"));
    // Booleans get the boolean cell type, and true reads back as "1".
    QCOMPARE(row[4].type, QStringLiteral("b"));
    QCOMPARE(row[4].text, QStringLiteral("1"));
    // Such a date cannot become a serial, so it is written as text in the date-and-time layout.
    QCOMPARE(row[5].text, QStringLiteral("1850-01-01 00:00:00"));  // before the sheet calendar
  }

  // A null date is left out rather than written as zero or as empty text, so the second row reads
  // back with only the code cell.
  void emptyValuesLeaveBlankCells() {
    QTemporaryDir folder;
    SheetTableModel model({QStringLiteral("Code"), QStringLiteral("BZRQ")},
                          {QStringLiteral("编号"), QStringLiteral("办证日期")},
                          {{QStringLiteral("R1"), QVariant(QMetaType(QMetaType::QDate))}});
    QVERIFY(platform::exportGridToFile(model, {{0, QStringLiteral("编号")}, {1, QStringLiteral("办证日期")}},
                                       folder.filePath(QStringLiteral("a"))));
    SheetXlsxReader sheet;
    QVERIFY(sheet.read(folder.filePath(QStringLiteral("a.xlsx"))));
    QCOMPARE(sheet.rows().size(), 2);
    QCOMPARE(sheet.rows()[1].size(), 1);
  }

  // Neither target lies in a usable folder: the first folder does not exist, and the second is the
  // plain file the test creates.
  void failedExportLeavesNoFile_data() {
    QTest::addColumn<QString>("relativeTarget");
    QTest::newRow("folder missing") << QStringLiteral("不存在/读者列表");
    QTest::newRow("file as folder") << QStringLiteral("plain/读者列表");
  }
  void failedExportLeavesNoFile() {
    QFETCH(QString, relativeTarget);
    QTemporaryDir folder;
    QFile plain(folder.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    SheetTableModel model = readers(10);

    QVERIFY(!platform::exportGridToFile(model, shownColumns, folder.filePath(relativeTarget)));
    QCOMPARE(Prompt::lastText(), QStringLiteral("导出失败！"));
    // Only the plain file remains, so the failed export left no partial or temporary file behind.
    QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("plain")});
    QVERIFY(!QFile::exists(folder.filePath(relativeTarget + QStringLiteral(".xlsx"))));
  }

  // Every export that says "导出成功！" opens: what XML cannot carry is left out of the cells.
  void charactersXmlCannotCarryAreLeftOut_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("read");
    const QString zhang = QStringLiteral("张");
    const QString san = QStringLiteral("三");
    // U+FFFE and U+FFFF are noncharacters, and controls other than tab and line feed are not
    // allowed in XML 1.0. A lone surrogate forms no character. Each of these is dropped while the
    // characters around it stay.
    QTest::newRow("U+FFFE") << zhang + QChar(0xFFFE) + san << zhang + san;
    QTest::newRow("U+FFFF") << zhang + QChar(0xFFFF) + san << zhang + san;
    QTest::newRow("controls") << zhang + QChar(0x01) + QChar(0x1F) + QChar(0x0B) + san << zhang + san;
    QTest::newRow("half a pair, first") << zhang + QChar(0xD83D) + san << zhang + san;
    QTest::newRow("half a pair, last") << zhang + QChar(0xDE00) << zhang;
    QTest::newRow("tab, line feed and a whole pair stay")
        << zhang + QStringLiteral("\t\n") + QString::fromUcs4(U"\U0001F600") + san
        << zhang + QStringLiteral("\t\n") + QString::fromUcs4(U"\U0001F600") + san;
  }
  void charactersXmlCannotCarryAreLeftOut() {
    QFETCH(QString, name);
    QFETCH(QString, read);
    QTemporaryDir folder;
    SheetTableModel model({QStringLiteral("Name")}, {QStringLiteral("姓名")}, {{name}});
    QVERIFY(platform::exportGridToFile(model, {{0, QStringLiteral("姓名")}},
                                       folder.filePath(QStringLiteral("读者"))));
    QCOMPARE(Prompt::lastText(), QStringLiteral("导出成功！"));
    platform::Workbook workbook;
    QString error;
    QVERIFY2(platform::WorkbookReader::read(folder.filePath(QStringLiteral("读者.xlsx")), &workbook, &error),
             qPrintable(error));
    // Fails with the reader's error text if WorkbookReader cannot read the file.
    QCOMPARE(workbook.sheets.at(0).cell(0, 1), read);
  }

  // A name that leads to the open database is refused before anything is written.
  void exportNeverWritesTheDatabase() {
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("Book.db"));
    QFile empty(database);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Creates a real table through a short-lived connection, so the file is a SQLite database. The
    // connection opened on the next line then stays open through the export.
    db::Database::openSqlite(database).execute(QStringLiteral("CREATE TABLE Saves (n INTEGER)"));
    const db::Database open = db::Database::openSqlite(database);
    const QString link = folder.filePath(QStringLiteral("读者列表.xlsx"));
    // The link has an export target's name but points at the database, so the export has to look
    // through the link to refuse it.
    QVERIFY(::symlink(QFile::encodeName(database).constData(), QFile::encodeName(link).constData()) == 0);
    // Looked at, never opened: opening the file would drop the connection's locks.
    const QFileInfo before(database);
    SheetTableModel model = readers(3);
    // Refused with its own prompt, and the link still points at the database afterwards.
    QVERIFY(!platform::exportGridToFile(model, shownColumns, link));
    QCOMPARE(Prompt::lastText(), QStringLiteral("不能选择数据库文件！"));
    QCOMPARE(QFileInfo(link).symLinkTarget(), database);
    const QFileInfo after(database);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.lastModified(), before.lastModified());
    // No file ending in ".part" remains, so the refusal came before any temporary file was
    // written.
    for (const QString& name : filesIn(folder.path()))
      QVERIFY2(!name.endsWith(QStringLiteral(".part")), qPrintable(name));
  }

  void failedExportLeavesAnExistingFileIntact() {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("读者列表.xlsx"));
    // A first export succeeds, so the target exists with known content.
    SheetTableModel earlier = readers(3);
    QVERIFY(platform::exportGridToFile(earlier, shownColumns, target));
    const QByteArray before = contentOf(target);

    OversizedModel model;
    // This export fails for having too many rows. The earlier file must keep every byte, and no
    // other file may appear.
    QVERIFY(!platform::exportGridToFile(model, {{0, QStringLiteral("编号")}}, target));
    QCOMPARE(Prompt::lastText(), QStringLiteral("导出失败！"));
    QCOMPARE(contentOf(target), before);
    QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("读者列表.xlsx")});
  }

  void exportReplacesAnExistingFile() {
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("TSDA.xlsx"));
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Content that is not a workbook. The export replaces it with a valid file of six rows: the
    // title plus five readers.
    old.write("not a workbook");
    old.close();
    SheetTableModel model = readers(5);
    QVERIFY(platform::exportGridToFile(model, shownColumns, target));
    SheetXlsxReader sheet;
    QVERIFY(sheet.read(target));
    QCOMPARE(sheet.rows().size(), 6);
  }

  void saveDialogChoosesTheFile_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("cancel") << false;
    QTest::newRow("save") << true;
  }
  void saveDialogChoosesTheFile() {
    QFETCH(bool, accept);
    QTemporaryDir folder;
    SheetTableModel model = readers(2);
    // Runs once ExportGridToXls has entered the dialog's modal loop. It finds the dialog as the
    // active modal widget and either cancels it or picks a file in the temporary folder. The
    // lambda captures locals by reference; they stay alive because ExportGridToXls blocks until
    // the dialog closes.
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      if (!accept) return dialog->reject();
      dialog->selectFile(folder.filePath(QStringLiteral("超期借阅图书列表")));
      // Called by name through the meta-object system, as if the user pressed the save button.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    const bool written =
        platform::ExportGridToXls(nullptr, model, shownColumns, QStringLiteral("超期借阅图书列表"));
    QCOMPARE(written, accept);
    const QList<platform::ShownPrompt> shown = Prompt::takeShown();
    if (!accept) {
      // A cancelled dialog shows no prompt and writes no file.
      QVERIFY(shown.isEmpty());
      QVERIFY(filesIn(folder.path()).isEmpty());
      return;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("导出成功！"));
    QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("超期借阅图书列表.xlsx")});
  }
};

// Builds main around a QApplication, which the file dialog needs.
QTEST_MAIN(TestSheetExport)
#include "tst_sheetexport.moc"
