/*
 * Tests SheetCheck, which checks an import sheet for an ImportKind and a ColumnMap and returns
 * whether it passed, its message and its data-row count, while reporting to a RecordedProgress. A
 * table-driven test covers empty keys, bad dates, a moved key column and repeated keys, with each
 * message naming the sheet row and column. Other tests bound the memory used on 12,000 rows
 * sharing one long text and check that kinds are found only by their exact table name.
 */
#include <sys/resource.h>

#include <QTest>
#include <memory>

#include "RecordedProgress.h"
#include "archivetools/import/SheetCheck.h"

using archivetools::ColumnMap;
using archivetools::ImportKind;
using archivetools::SheetCheck;

namespace {

// Sheet rows holding `key` in `keyColumn` (1-based) and `date` in `dateColumn`; an empty key
// leaves the row's cells empty but a note in the last column, as a librarian's remarks would.
QList<QStringList> rowsOf(const QStringList& keys, int keyColumn, int dateColumn = 0,
                          const QHash<int, QString>& dates = {}) {
  // Row 0 is a header of 24 cells reading 标题, so the key at index i lands on sheet row i + 2.
  QList<QStringList> rows{QStringList(24, QStringLiteral("标题"))};
  for (qsizetype row = 0; row < keys.size(); ++row) {
    QStringList cells(24);
    cells[keyColumn - 1] = keys.at(row);
    // `dates` is keyed by the 1-based data row: {1, ...} goes to the first data row, which is
    // sheet row 2.
    if (dates.contains(int(row) + 1)) cells[dateColumn - 1] = dates.value(int(row) + 1);
    rows.append(cells);
  }
  return rows;
}

// The most memory this process has taken so far.
qint64 peakBytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is a peak that only grows; it is read here as kilobytes.
  return qint64(usage.ru_maxrss) * 1024;
}

// The address sanitizer keeps up to 256 MiB of freed memory aside before reusing it, so each
// row's key read and let go still counts there; a copy of every key would take far more.
#ifdef __SANITIZE_ADDRESS__
constexpr qint64 kFreedKeptAside = qint64(256) << 20;
#else
constexpr qint64 kFreedKeptAside = 0;
#endif

}  // namespace

class TestSheetCheck : public QObject {
  Q_OBJECT

 private slots:
  void check_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<int>("movedCodeTo");  // 0: the default map
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("dataRowCount");

    // dataRowCount includes the header, so a header-only sheet gives 1.
    QTest::newRow("header only") << QStringLiteral("Readers") << rowsOf({}, 1) << 0 << QString() << 1;
    // The trailing empty, blank and empty keys are all dropped, leaving the header plus R1 and R2:
    // 3.
    QTest::newRow("keyless rows at the bottom are dropped")
        << QStringLiteral("Readers")
        << rowsOf({QStringLiteral("R1"), QStringLiteral("R2"), QString(), QStringLiteral(" "), QString()}, 1)
        << 0 << QString() << 3;
    QList<QStringList> noted = rowsOf({QStringLiteral("R1"), QString()}, 1);
    // Index 23 is the 24th column, which rowsOf otherwise leaves empty.
    noted[2][23] = QStringLiteral("备注");
    QTest::newRow("a keyless row with a note is still dropped")
        << QStringLiteral("Readers") << noted << 0 << QString() << 2;
    // The empty key on sheet row 7 has R7 below it and fails; the trailing empty row is dropped,
    // leaving 8.
    QTest::newRow("empty key above data")
        << QStringLiteral("Readers")
        << rowsOf({QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"), QStringLiteral("R4"),
                   QStringLiteral("R5"), QString(), QStringLiteral("R7"), QString()},
                  1)
        << 0 << QStringLiteral("第7行，第1列效验失败！层次编号不可为空！") << 8;
    // Keys are in column 2 and dates in column 9; 2020-1-1 passes while month 13 on sheet row 5
    // fails.
    QTest::newRow("book publication date")
        << QStringLiteral("TSDA")
        << rowsOf({QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("B4")}, 2,
                  9, {{1, QStringLiteral("2020-1-1")}, {4, QStringLiteral("2020-13-01")}})
        << 0 << QStringLiteral("第5行，第9列效验失败！出版日期格式错误！") << 5;
    QTest::newRow("periodical cataloguing date")
        << QStringLiteral("QKDA") << rowsOf({QStringLiteral("Q1")}, 2, 24, {{1, QStringLiteral("昨天")}}) << 0
        << QStringLiteral("第2行，第24列效验失败！编目日期格式错误！") << 2;
    // Empty dates pass, as do a slashed leap day and eight digits padded by spaces.
    QTest::newRow("empty and well-written dates pass")
        << QStringLiteral("Readers")
        << rowsOf({QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}, 1, 8,
                  {{1, QStringLiteral("2024/2/29")}, {3, QStringLiteral(" 20240229 ")}})
        << 0 << QString() << 4;
    // Sheet row 2's empty key is not told; the bad date on sheet row 4 is, being the lowest
    // failure.
    QTest::newRow("the lowest failing row is told")
        << QStringLiteral("Readers")
        << rowsOf({QString(), QStringLiteral("R2"), QStringLiteral("R3")}, 1, 7, {{3, QStringLiteral("x")}})
        << 0 << QStringLiteral("第4行，第7列效验失败！办证日期格式错误！") << 4;
    QTest::newRow("key moved to column 3")
        << QStringLiteral("Readers") << rowsOf({QStringLiteral("R1"), QString(), QStringLiteral("R3")}, 3)
        << 3 << QStringLiteral("第3行，第3列效验失败！层次编号不可为空！") << 4;
    // " 00" equals "00" once trimmed, so sheet row 4 fails as a repeated key.
    QTest::newRow("class key twice") << QStringLiteral("BookTypeDetail")
                                     << rowsOf({QStringLiteral("00"), QStringLiteral("0001"),
                                                QStringLiteral(" 00")},
                                               1)
                                     << 0 << QStringLiteral("第4行，第1列效验失败！编号重复！") << 4;
  }
  void check() {
    QFETCH(QString, kind);
    QFETCH(QList<QStringList>, rows);
    QFETCH(int, movedCodeTo);
    QFETCH(QString, message);
    QFETCH(int, dataRowCount);
    ColumnMap map;
    // An empty map keeps the kind's default columns; a nonzero movedCodeTo moves only code.
    if (movedCodeTo) map.add(QStringLiteral("code"), movedCodeTo);
    platform::WorkbookSheet sheet{QStringLiteral("Sheet1"), rows};
    RecordedProgress progress;
    const archivetools::SheetCheckResult result =
        SheetCheck(*ImportKind::forTable(kind), map).run(sheet, &progress);
    QCOMPARE(result.passed, message.isEmpty());
    QCOMPARE(result.message, message);
    // Progress holds only the failure message and one 数据效验 caption, and is hidden again when run
    // returns.
    QCOMPARE(progress.messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(result.dataRowCount, dataRowCount);
    QCOMPARE(progress.captions(), QStringList{QStringLiteral("数据效验")});
    QVERIFY(!progress.isShown());
  }

  // Rows that all show one shared text of a cell's full length, within the reader's bound:
  // the check holds that key once, not once per row (12,000 rows: 750 MB of copies).
  void aKeyRepeatedInEveryRowIsHeldOnce() {
    // Every row points at the one 32,767-character shared text in column 0, so the sheet stores it
    // once and stays under the workbook bound.
    auto texts = std::make_shared<platform::SharedTexts>();
    texts->add(QString(32767, QLatin1Char('k')));
    platform::WorkbookSheet sheet;
    sheet.setSharedTexts(texts);
    const int rows = 12000;
    for (int row = 1; row <= rows; ++row) QVERIFY(sheet.readSharedCell(0, row, 0));
    sheet.finishReading();
    QVERIFY(sheet.storedBytes() < platform::Workbook::kMaximumStoredBytes);
    const qint64 peakBefore = peakBytes();
    RecordedProgress progress;
    const archivetools::SheetCheckResult result =
        SheetCheck(*ImportKind::forTable(QStringLiteral("Readers")), ColumnMap()).run(sheet, &progress);
    // Peak growth during run must stay under 128 MiB plus the sanitizer's reserve; one copy per
    // row would be 12,000 × 32,767 × 2 bytes, about 750 MiB.
    QVERIFY2(peakBytes() - peakBefore < (qint64(128) << 20) + kFreedKeptAside,
             qPrintable(QString::number(peakBytes() >> 20)));
    // Every key after the first repeats it; the lowest of these is sheet row 12,001.
    QCOMPARE(result.message, QStringLiteral("第%1行，第1列效验失败！编号重复！").arg(rows + 1));
  }

  void kindsAreNamedExactly() {
    QVERIFY(ImportKind::forTable(QStringLiteral("Readers")));
    // Lookup is case-sensitive, and an empty name finds no kind.
    QVERIFY(!ImportKind::forTable(QStringLiteral("readers")));
    QVERIFY(!ImportKind::forTable(QString()));
  }
};

QTEST_GUILESS_MAIN(TestSheetCheck)
#include "tst_sheetcheck.moc"
