/*
 * Reads spreadsheet files through WorkbookReader and checks the text it gives for each cell. The
 * fixture tests read the same content as .xls and as .xlsx and expect the same texts, sheet names
 * and row counts from both. One test writes an .xlsx with libxlsxwriter into the temporary folder
 * and reads it back. The refusal test writes raw bytes to a file and expects a given message and
 * an untouched Workbook. Cells are addressed as (column, row), both counted from 0.
 */
#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/sheet/WorkbookReader.h"

using platform::Workbook;
using platform::WorkbookReader;

// The fixtures were written by another spreadsheet program from readers.fods: the same reader
// sheet as .xls and as .xlsx, with a second sheet behind it.
class WorkbookReadingTest : public QObject {
  Q_OBJECT

 private slots:
  void readsCellsAsShown_data();
  void readsCellsAsShown();
  void readsSheetsAndEmptyRows_data();
  void readsSheetsAndEmptyRows();
  void readsInlineStringsAndFormats();
  void refusesWhatIsNoWorkbook_data();
  void refusesWhatIsNoWorkbook();

 private:
  // FIXTURE_DIR is joined to "/" by string-literal concatenation, so it must expand to a string
  // literal; every fixture name is resolved inside that folder.
  static QString fixture(const QString& name) { return QStringLiteral(FIXTURE_DIR "/") + name; }
  // One temporary folder serves the whole test object, for formats.xlsx and bad.xls alike;
  // QTemporaryDir deletes it and its contents when the object is destroyed.
  QTemporaryDir folder_;
};

void WorkbookReadingTest::readsCellsAsShown_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("text");
  QTest::newRow("text code with leading zeros") << 0 << 1 << QStringLiteral("0012");
  QTest::newRow("chinese text") << 1 << 1 << QStringLiteral("张三");
  // A real date cell comes back as yyyy-MM-dd, while the "date as text" row keeps its slashes
  // exactly as typed.
  QTest::newRow("date cell") << 3 << 1 << QStringLiteral("1990-05-17");
  QTest::newRow("date as text") << 6 << 1 << QStringLiteral("2024/3/1");
  // QString treats null and empty as equal, so the reader may give either for an empty cell.
  QTest::newRow("empty cell") << 7 << 1 << QString();
  QTest::newRow("13-digit number") << 9 << 1 << QStringLiteral("9787111234567");
  QTest::newRow("11-digit number") << 10 << 1 << QStringLiteral("13800138000");
  QTest::newRow("long digits as text") << 12 << 1 << QStringLiteral("110101199005170011");
  QTest::newRow("whole number") << 15 << 1 << QStringLiteral("100");
  QTest::newRow("fraction") << 15 << 3 << QStringLiteral("12.5");
  QTest::newRow("leap day date") << 6 << 3 << QStringLiteral("2024-02-29");
  QTest::newRow("header") << 3 << 0 << QStringLiteral("出生日期");
}

void WorkbookReadingTest::readsCellsAsShown() {
  QFETCH(int, column);
  QFETCH(int, row);
  QFETCH(QString, text);
  // Each data row is checked against both formats, so one expected text must fit the .xls and the
  // .xlsx reading alike.
  for (const QString& name : {QStringLiteral("readers.xls"), QStringLiteral("readers.xlsx")}) {
    Workbook workbook;
    QString error;
    // The file name goes first in the failure text, so a failure shows which of the two formats
    // could not be read.
    QVERIFY2(WorkbookReader::read(fixture(name), &workbook, &error), qPrintable(name + error));
    // Reads the active sheet, which readsSheetsAndEmptyRows shows is sheet 0 in both fixtures.
    QCOMPARE(workbook.sheets.at(workbook.activeSheet).cell(column, row), text);
  }
}

void WorkbookReadingTest::readsSheetsAndEmptyRows_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("xls") << QStringLiteral("readers.xls");
  QTest::newRow("xlsx") << QStringLiteral("readers.xlsx");
}

void WorkbookReadingTest::readsSheetsAndEmptyRows() {
  QFETCH(QString, name);
  Workbook workbook;
  QString error;
  QVERIFY(WorkbookReader::read(fixture(name), &workbook, &error));
  QCOMPARE(workbook.sheets.size(), 2);
  QCOMPARE(workbook.activeSheet, 0);
  QCOMPARE(workbook.sheets.at(0).name, QStringLiteral("读者"));
  QCOMPARE(workbook.sheets.at(1).name, QStringLiteral("说明"));
  QCOMPARE(workbook.sheets.at(1).cell(0, 0), QStringLiteral("第二页"));
  const platform::WorkbookSheet& readers = workbook.sheets.at(0);
  // Rows 0 to 3 give 4 used rows even though row 2 is blank, so the reader keeps an empty row in
  // the middle and R002 stays at row 3.
  QCOMPARE(readers.usedRowCount(), 4);
  // Columns 0 to 15 cover column 15, the widest one readsCellsAsShown reads.
  for (int column = 0; column < 16; ++column) QCOMPARE(readers.cell(column, 2), QString());
  QCOMPARE(readers.cell(0, 3), QStringLiteral("R002"));
}

// Inline strings, a workbook of the 1904 date system, number formats, an active second sheet.
void WorkbookReadingTest::readsInlineStringsAndFormats() {
  const QString path = folder_.filePath(QStringLiteral("formats.xlsx"));
  // In libxlsxwriter's constant_memory mode strings are written inline instead of into the shared
  // string table, and each sheet's cells must be written row by row, which the writes below
  // follow.
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
  lxw_worksheet* first = workbook_add_worksheet(book, "甲");
  lxw_worksheet* second = workbook_add_worksheet(book, "乙");
  lxw_format* padded = workbook_add_format(book);
  format_set_num_format(padded, "0000");
  lxw_format* money = workbook_add_format(book);
  format_set_num_format(money, "#,##0.00");
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "yyyy\"年\"m\"月\"d\"日\"");
  lxw_format* dateTime = workbook_add_format(book);
  format_set_num_format(dateTime, "yyyy-mm-dd hh:mm");
  worksheet_write_string(first, 0, 0, "x", nullptr);
  worksheet_write_string(second, 0, 0, "图书名称", nullptr);
  worksheet_write_number(second, 1, 0, 12, padded);
  worksheet_write_number(second, 1, 1, 1234.5, money);
  worksheet_write_number(second, 1, 2, 45351, date);
  worksheet_write_number(second, 1, 3, 45351.5, dateTime);
  // As a double this sum is 0.30000000000000004, yet the expected text is "0.3".
  worksheet_write_number(second, 1, 4, 0.1 + 0.2, nullptr);
  worksheet_write_number(second, 1, 5, 1e20, nullptr);
  worksheet_write_boolean(second, 1, 6, 1, nullptr);
  // Makes the second sheet the active one, so the reader must report activeSheet 1 rather than 0.
  worksheet_activate(second);
  // workbook_close writes the file and frees the book; the read below needs the file complete on
  // disk.
  QCOMPARE(workbook_close(book), LXW_NO_ERROR);

  Workbook workbook;
  QString error;
  QVERIFY2(WorkbookReader::read(path, &workbook, &error), qPrintable(error));
  QCOMPARE(workbook.activeSheet, 1);
  const platform::WorkbookSheet& sheet = workbook.sheets.at(1);
  const QStringList expected{QStringLiteral("0012"),       QStringLiteral("1234.50"),
                             QStringLiteral("2024-02-29"), QStringLiteral("2024-02-29 12:00:00"),
                             QStringLiteral("0.3"),        QStringLiteral("1E+20"),
                             QStringLiteral("TRUE")};
  QCOMPARE(sheet.cell(0, 0), QStringLiteral("图书名称"));
  // rowTexts(1) is compared as a whole list, so a missing or extra cell in row 1 fails as well as
  // a wrong text.
  QCOMPARE(sheet.rowTexts(1), expected);
}

void WorkbookReadingTest::refusesWhatIsNoWorkbook_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("message");
  // A text file and an empty file get the same "not a workbook" message, while the two cut headers
  // below get the "damaged" one instead.
  QTest::newRow("text file") << QByteArray("a,b,c\n1,2,3\n") << WorkbookReader::notAWorkbookMessage();
  QTest::newRow("empty file") << QByteArray() << WorkbookReader::notAWorkbookMessage();
  QTest::newRow("cut zip") << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) << WorkbookReader::damagedMessage();
  QTest::newRow("cut compound document")
      << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10) << WorkbookReader::damagedMessage();
  // Eight signature bytes, then 504 zero bytes, so the UTF-16 name of 16 letters (32 bytes, a zero
  // after each letter) starts at offset 512.
  QByteArray enciphered("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  enciphered += QByteArray(504, '\0') + QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
  QTest::newRow("password-protected xlsx") << enciphered << WorkbookReader::passwordMessage();
}

void WorkbookReadingTest::refusesWhatIsNoWorkbook() {
  QFETCH(QByteArray, content);
  QFETCH(QString, message);
  // Every row writes to the same path and Truncate drops the previous row's bytes. The .xls name
  // is the same for all rows, yet the expected messages differ, so the content decides the answer.
  const QString path = folder_.filePath(QStringLiteral("bad.xls"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
  file.close();
  Workbook workbook;
  // A sheet placed in the workbook beforehand shows that a failed read leaves the caller's
  // workbook as it was.
  workbook.sheets.append(platform::WorkbookSheet(QStringLiteral("kept")));
  QString error;
  QVERIFY(!WorkbookReader::read(path, &workbook, &error));
  QCOMPARE(error, message);
  QCOMPARE(workbook.sheets.size(), 1);
}

QTEST_GUILESS_MAIN(WorkbookReadingTest)
#include "tst_workbookreading.moc"
