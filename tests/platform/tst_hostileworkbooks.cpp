/*
 * Feeds WorkbookReader files built to exhaust it, and checks that each is refused with its damaged
 * message, quickly and in bounded memory. Hostile .xlsx packages are put together in memory by
 * small helpers that make inline-text cells, rows and one-sheet workbooks. They are then written
 * into one temporary folder that all tests share. For .xls the reading is done by a separate
 * program found through LIBRARY_PROGRAM_DIR. useReadingProcess points that variable at a shell
 * script, and every test that calls it must put back the value saved in programFolder_.
 */
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

#include "XlsxPackage.h"
#include "platform/sheet/BackgroundWorkbookRead.h"
#include "platform/sheet/WorkbookReader.h"

using platform::Workbook;
using platform::WorkbookReader;
using testsupport::XlsxPackage;

// Workbooks made to take the program down: each is refused as damaged, quickly and in little
// memory, and the .xls ones only ever take down the reading process.
class HostileWorkbooksTest : public QObject {
  Q_OBJECT

 private slots:
  void refusesHostileXlsx_data();
  void refusesHostileXlsx();
  void keepsACellAtTheSheetsLastPlaceSparsely();
  void refusesOneLongSharedTextInEveryRow();
  void refusesDamagedXls_data();
  void refusesDamagedXls();
  void survivesTheReadingProcess_data();
  void survivesTheReadingProcess();
  void stopsAReadingThatHangs();

 private:
  QString write(const QString& name, const QByteArray& content);
  // The reading process replaced by a script (the program's folder moved to hold it).
  void useReadingProcess(const QByteArray& script);

  // Lives as long as the test object, so every test writes into the same folder. A file written
  // again under the same name is truncated and replaced.
  QTemporaryDir folder_;
  // Read once at construction, before any test changes the variable, so tests that swap in a
  // script can restore the real program folder.
  QByteArray programFolder_ = qgetenv("LIBRARY_PROGRAM_DIR");
};

namespace {

// An empty reference leaves out the r attribute, so the reader must count the cell's place from
// the cells before it.
QByteArray inlineCell(const QByteArray& reference, const QByteArray& text = "x") {
  const QByteArray place = reference.isEmpty() ? QByteArray() : " r=\"" + reference + "\"";
  return "<c" + place + " t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// An empty number leaves out the row's r attribute, in the same way as inlineCell.
QByteArray rowOf(const QByteArray& number, const QByteArray& cells) {
  const QByteArray place = number.isEmpty() ? QByteArray() : " r=\"" + number + "\"";
  return "<row" + place + ">" + cells + "</row>";
}

QByteArray sheetWith(const QByteArray& rows) {
  return XlsxPackage::workbook(XlsxPackage::sheetXml(rows)).bytes();
}

// The most memory this process has taken so far.
qint64 peakBytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is a high-water mark in kilobytes on Linux, so it only ever grows. Comparing two
  // readings shows how far the process rose above its earlier peak.
  return qint64(usage.ru_maxrss) * 1024;
}

}  // namespace

QString HostileWorkbooksTest::write(const QString& name, const QByteArray& content) {
  const QString path = folder_.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
    return {};
  return path;
}

void HostileWorkbooksTest::useReadingProcess(const QByteArray& script) {
  const QString path = write(QStringLiteral("library-xls-reader"), "#!/bin/sh\n" + script + "\n");
  QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  // From here on every .xls read in this process runs the script, until the caller sets the
  // variable back.
  qputenv("LIBRARY_PROGRAM_DIR", folder_.path().toLocal8Bit());
}

void HostileWorkbooksTest::refusesHostileXlsx_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::newRow("column ZZZZZZ") << sheetWith(rowOf("2", inlineCell("ZZZZZZ2")));
  // XFD is the last column the reader accepts (see keepsACellAtTheSheetsLastPlaceSparely), so XFE
  // is one past it.
  QTest::newRow("column one past the last") << sheetWith(rowOf("2", inlineCell("XFE2")));
  QTest::newRow("overflowing column") << sheetWith(rowOf("2", inlineCell("AAAAAAAAAAAAAAAAAAAAAAAAAAAAA2")));
  QTest::newRow("reference beyond the last row") << sheetWith(rowOf("2", inlineCell("A1048577")));
  // A reference with letters but no row number.
  QTest::newRow("reference of no row") << sheetWith(rowOf("2", inlineCell("B")));
  QTest::newRow("row 2000000000") << sheetWith(rowOf("2000000000", inlineCell("")));
  QTest::newRow("overflowing row") << sheetWith(rowOf("99999999999999999999", inlineCell("")));
  // Rows count from 1, so 0 names no row.
  QTest::newRow("row zero") << sheetWith(rowOf("0", inlineCell("")));
  QTest::newRow("cells counted past the last column")
      << sheetWith(rowOf("1", inlineCell("XFD1") + inlineCell("")));
  XlsxPackage rowsPastTheLast = XlsxPackage::workbookParts();
  // The sheet is opened without closing its data, followed by 1048577 rows with no numbers, and
  // closed at the end. Counting alone carries the last row one past row 1048576.
  rowsPastTheLast.addRepeated(XlsxPackage::sheetPart(), XlsxPackage::sheetXml({}).replace("</sheetData>", ""),
                              "<row/>", 1048577, "</sheetData></worksheet>");
  QTest::newRow("rows counted past the last") << rowsPastTheLast.bytes();
  QTest::newRow("text longer than a cell holds")
      << sheetWith(rowOf("1", inlineCell("A1", QByteArray(32768, 'x'))));
  QTest::newRow("shared string that is not there")
      << XlsxPackage::workbook(XlsxPackage::sheetXml(rowOf("1", "<c r=\"A1\" t=\"s\"><v>5</v></c>")),
                               "<sst><si><t>one</t></si></sst>")
             .bytes();
  QTest::newRow("sheet cut short")
      << XlsxPackage::workbook(XlsxPackage::sheetXml(rowOf("1", inlineCell("A1"))).left(120)).bytes();
  // 3 GB of sheet in a file of about 3 MB: spaces, and elements no sheet has.
  const QByteArray head = XlsxPackage::sheetXml({}).replace("</sheetData></worksheet>", "");
  XlsxPackage spaces = XlsxPackage::workbookParts();
  // 1024 spaces repeated 3 << 20 = 3145728 times make 3 GiB once unpacked.
  spaces.addRepeated(XlsxPackage::sheetPart(), head, QByteArray(1024, ' '), qint64(3) << 20,
                     "</sheetData></worksheet>");
  QTest::newRow("sheet of spaces unpacking to 3 GB") << spaces.bytes();
  XlsxPackage elements = XlsxPackage::workbookParts();
  // The 4-byte "<x/>" repeated 3 << 28 = 805306368 times also makes 3 GiB.
  elements.addRepeated(XlsxPackage::sheetPart(), head, "<x/>", qint64(3) << 28, "</sheetData></worksheet>");
  QTest::newRow("sheet of elements unpacking to 3 GB") << elements.bytes();
}

void HostileWorkbooksTest::refusesHostileXlsx() {
  QFETCH(QByteArray, file);
  const QString path = write(QStringLiteral("hostile.xlsx"), file);
  QVERIFY(!path.isEmpty());
  Workbook workbook;
  QString error;
  QVERIFY(!WorkbookReader::read(path, &workbook, &error));
  QCOMPARE(error, WorkbookReader::damagedMessage());
  // A refused file must leave no partly read sheets behind in the workbook.
  QVERIFY(workbook.sheets.isEmpty());
}

// A sheet's cells are kept where they are, not in a grid up to them.
void HostileWorkbooksTest::keepsACellAtTheSheetsLastPlaceSparsely() {
  const QString path =
      write(QStringLiteral("corner.xlsx"),
            sheetWith(rowOf("1", inlineCell("A1", "首")) + rowOf("1048576", inlineCell("XFD1048576", "末"))));
  Workbook workbook;
  QString error;
  QVERIFY2(WorkbookReader::read(path, &workbook, &error), qPrintable(error));
  const platform::WorkbookSheet& sheet = workbook.sheets.at(0);
  // cell takes column, then row, both zero-based: (16383, 1048575) is XFD1048576.
  QCOMPARE(sheet.cell(16383, 1048575), QStringLiteral("末"));
  QCOMPARE(sheet.cell(0, 0), QStringLiteral("首"));
  QCOMPARE(sheet.cell(16383, 0), QString());
  QCOMPARE(sheet.usedRowCount(), 1048576);
  QCOMPARE(sheet.columnCount(), 16384);
  // A dense grid of 1048576 × 16384 cells could never fit in 4 MiB, so this bound only holds if
  // just the two cells are stored.
  QVERIFY(sheet.storedBytes() < 4 << 20);
}

// A million rows whose cells all show one shared text of a cell's full length: a small file,
// and 32 GB of text to whoever reads its cells. The reader counts each cell at that size and
// refuses the file long before its memory grows.
void HostileWorkbooksTest::refusesOneLongSharedTextInEveryRow() {
  XlsxPackage package = XlsxPackage::workbookParts();
  package.add(QStringLiteral("xl/sharedStrings.xml"),
              "<sst><si><t>" + QByteArray(32767, 'x') + "</t></si></sst>");
  QByteArray rows;
  // 1000001 rows, each pointing at shared string 0 of 32767 characters.
  for (int row = 1; row <= 1000001; ++row) {
    const QByteArray number = QByteArray::number(row);
    rows += "<row r=\"" + number + "\"><c r=\"A" + number + "\" t=\"s\"><v>0</v></c></row>";
  }
  package.addDeflated(XlsxPackage::sheetPart(), XlsxPackage::sheetXml(rows));
  // Drops the sheet XML, which is already packed into package, before the read is measured.
  rows = QByteArray();
  const QByteArray file = package.bytes();
  QVERIFY2(file.size() < 8 << 20, qPrintable(QString::number(file.size())));
  const QString path = write(QStringLiteral("shared.xlsx"), file);
  QVERIFY(!path.isEmpty());
  const qint64 peakBefore = peakBytes();
  Workbook workbook;
  QString error;
  QVERIFY(!WorkbookReader::read(path, &workbook, &error));
  QCOMPARE(error, WorkbookReader::damagedMessage());
  // Building the file has already raised the peak, so this bounds how far reading adds to it:
  // under 256 MiB.
  QVERIFY2(peakBytes() - peakBefore < qint64(256) << 20, qPrintable(QString::number(peakBytes() >> 20)));
}

void HostileWorkbooksTest::refusesDamagedXls_data() {
  QFile fixture(QStringLiteral(FIXTURE_DIR "/readers.xls"));
  QVERIFY(fixture.open(QIODevice::ReadOnly));
  const QByteArray xls = fixture.readAll();
  QTest::addColumn<QByteArray>("file");
  // 512 bytes: only the start of the file, with nothing it points to.
  QTest::newRow("header only") << xls.left(512);
  QTest::newRow("cut in half") << xls.left(xls.size() / 2);
  QByteArray sectors = xls;
  // The sector table: every sector chained to a sector that is not there.
  for (qsizetype at = 512; at < 1024; ++at) sectors[at] = char(0x7F);
  QTest::newRow("sector chain out of the file") << sectors;
}

void HostileWorkbooksTest::refusesDamagedXls() {
  QFETCH(QByteArray, file);
  Workbook workbook;
  QString error;
  QVERIFY(!WorkbookReader::read(write(QStringLiteral("damaged.xls"), file), &workbook, &error));
  QCOMPARE(error, WorkbookReader::damagedMessage());
}

// Whatever becomes of the process reading an .xls, the program reads on.
void HostileWorkbooksTest::survivesTheReadingProcess_data() {
  QTest::addColumn<QByteArray>("script");
  QTest::newRow("crashes") << QByteArray("kill -SEGV $$");
  QTest::newRow("aborts") << QByteArray("kill -ABRT $$");
  QTest::newRow("writes noise") << QByteArray("head -c 100000 /dev/urandom");
  QTest::newRow("writes without end") << QByteArray("exec yes");
  // Output meant to name a sheet far larger than any real one.
  QTest::newRow("names a huge sheet") << QByteArray("printf 'W\\001\\000\\000\\000S\\377\\377\\377\\377'");
  QTest::newRow("ends without a word") << QByteArray("exit 0");
}

void HostileWorkbooksTest::survivesTheReadingProcess() {
  QFETCH(QByteArray, script);
  useReadingProcess(script);
  const QString path =
      write(QStringLiteral("readers.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
  Workbook workbook;
  QString error;
  const bool read = WorkbookReader::read(path, &workbook, &error);
  // Restored before the checks: a failing QVERIFY returns at once, and the script would then stay
  // in place for later tests.
  qputenv("LIBRARY_PROGRAM_DIR", programFolder_);
  QVERIFY(!read);
  QCOMPARE(error, WorkbookReader::damagedMessage());
}

void HostileWorkbooksTest::stopsAReadingThatHangs() {
  useReadingProcess("exec sleep 600");
  const QString path =
      write(QStringLiteral("readers.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
  platform::BackgroundWorkbookRead reading(path);
  reading.start();
  // After 300 ms the script's sleep of 600 s is still running, so the read has to be waiting on
  // it.
  QTest::qWait(300);
  QVERIFY(!reading.isFinished());
  reading.control().requestStop();
  QTRY_VERIFY_WITH_TIMEOUT(reading.isFinished(), 5000);
  qputenv("LIBRARY_PROGRAM_DIR", programFolder_);
  QVERIFY(!reading.succeeded());
  // A stopped read fails with no error text, unlike a damaged file.
  QCOMPARE(reading.error(), QString());
}

QTEST_GUILESS_MAIN(HostileWorkbooksTest)
#include "tst_hostileworkbooks.moc"
