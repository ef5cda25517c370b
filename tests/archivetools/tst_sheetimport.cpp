/*
 * Runs SheetImporter end to end against a test database on SQLite and PostgreSQL. Each test builds
 * a one-sheet workbook from string rows, points the importer at a target table, loads its import
 * rules and runs ImportSheet, then reads the tables back. RecordedProgress stands in for the
 * dialog's progress display and keeps every caption and message the importer sends, and the tests
 * compare these exactly. In failure cases a test checks for one message naming the sheet row (the
 * header is row 1) and column, a target table equal to its earlier contents, and an empty _Temp
 * staging table. Between runs of one importer, setCellText and the rules table let a test change
 * the sheet or the column map.
 */
#include <QSqlRecord>
#include <QTest>
#include <functional>
#include <utility>

#include "RecordedProgress.h"
#include "archivetools/import/SheetImporter.h"
#include "platform/db/CommitOutcomeUnknown.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "support/TestDatabase.h"

using archivetools::SheetImporter;

namespace {

// Wraps the rows in a workbook with one sheet named Sheet1; every test passes a header as the
// first row.
platform::Workbook workbookOf(const QList<QStringList>& rows) {
  platform::Workbook workbook;
  workbook.sheets.append({QStringLiteral("Sheet1"), rows});
  return workbook;
}

// The sixteen reader column titles, in the order readerRow fills them. The tests show index 0
// landing in Code, 1 in Name, 3 in CSRQ, 4 in State, 5 in TypeId, 6 in BZRQ, 7 in EndRQ, 9 in
// BarCode, 13 in Address, 14 in Email and 15 in YJJE.
QStringList readerHeader() {
  return {QStringLiteral("读者编号"), QStringLiteral("读者姓名"), QStringLiteral("性别"),
          QStringLiteral("出生日期"), QStringLiteral("读者状态"), QStringLiteral("读者类别"),
          QStringLiteral("办证日期"), QStringLiteral("到期日期"), QStringLiteral("工作单位"),
          QStringLiteral("读者条码"), QStringLiteral("移动电话"), QStringLiteral("固定电话"),
          QStringLiteral("身份证号"), QStringLiteral("通讯地址"), QStringLiteral("电子邮箱"),
          QStringLiteral("押金")};
}

// Builds a reader row with a fixed sex, issue date 2024-03-01, workplace and barcode, an empty
// expiry date and empty contact columns, so only the six arguments vary between tests. An empty
// argument shows how the importer treats a blank cell.
QStringList readerRow(const QString& code, const QString& name, const QString& birth, const QString& state,
                      const QString& category, const QString& deposit) {
  return {code,
          name,
          QStringLiteral("男"),
          birth,
          state,
          category,
          QStringLiteral("2024-03-01"),
          QString(),
          QStringLiteral("一中"),
          QStringLiteral("9787111234567"),
          QString(),
          QString(),
          QString(),
          QString(),
          QString(),
          deposit};
}

// A book row in the default sheet columns: name, code, ..., copies (10), class number (12).
QStringList bookRow(const QString& code, const QString& name, const QString& copies,
                    const QString& classNumber) {
  // Twenty-three cells, all empty except those set below, to match the 23-column header the book
  // tests use.
  QStringList row(23);
  row[0] = name;
  row[1] = code;
  // Index 8 is read back as CBRQ 2020-05-01, so the slash form with an unpadded month and day must
  // parse.
  row[8] = QStringLiteral("2020/5/1");
  row[9] = copies;
  // Index 10 holds the price; refusedRowLeavesBooksAsTheyWere overwrites it with 1,5 to get a
  // refusal.
  row[10] = QStringLiteral("35.5");
  row[11] = classNumber;
  return row;
}

QVariant scalar(const db::Database& database, const QString& statement) {
  return db::Query(database, statement).scalar();
}

// The table name is pasted into the SQL text, so only the literal table names of these tests are
// passed here.
int count(const db::Database& database, const QString& table) {
  return scalar(database, QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

// Every value of the rows of a table, in key order, to compare a table before and after.
QList<QVariantList> rowsOf(const db::Database& database, const QString& statement) {
  QList<QVariantList> rows;
  db::Query query(database, statement);
  query.exec();
  while (query.next()) {
    QVariantList row;
    // The column count comes from the current record, so this works for any SELECT. Two results
    // compare equal only when every column of every row matches, in the statement's ORDER BY.
    for (int column = 0; column < query.raw().record().count(); ++column) row.append(query.value(column));
    rows.append(row);
  }
  return rows;
}

// An existing reader with State 1, TypeId 1, password secret and deposit 5. Pass has no sheet
// column, so an update from the sheet must leave it as it is.
void addReader(const db::Database& database, const QString& code, const QString& name) {
  db::Query(
      database,
      QStringLiteral(
          "INSERT INTO Readers (Code, Name, State, TypeId, Pass, YJJE) VALUES (?, ?, 1, 1, 'secret', 5)"))
      .add(code)
      .add(name)
      .exec();
}

// Imports reader rows under the reader header as the dialog does; the messages go to `progress`.
bool importReaders(const db::Database& database, const QList<QStringList>& rows, RecordedProgress* progress) {
  // Uses the same call order as the tests that build the importer by hand: target table, rules,
  // workbook, import. Each call makes a fresh importer on the given progress.
  SheetImporter importer(database, *progress);
  importer.setTargetTable(QStringLiteral("Readers"));
  importer.LoadImportRules();
  importer.setWorkbook(workbookOf(QList<QStringList>{readerHeader()} + rows), QStringLiteral("readers.xlsx"));
  return importer.ImportSheet();
}

}  // namespace

// Private slots run as QTest cases. Each *_data slot supplies the rows its namesake runs once per
// row, and the hand-written ones pair every case with the engine names sqlite and postgres.
class TestSheetImport : public QObject {
  Q_OBJECT

 private slots:
  void badBirthDateIsReportedAndFixedInTheSheet_data() { testsupport::addEngineRows(); }
  void badBirthDateIsReportedAndFixedInTheSheet() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    RecordedProgress progress;
    SheetImporter importer(database, progress);
    importer.setTargetTable(QStringLiteral("Readers"));
    importer.LoadImportRules();
    // Sheet rows 2 to 5: R2 leaves every optional cell blank, R3 writes its birth date with
    // slashes, and R4 writes abc.
    importer.setWorkbook(
        workbookOf({readerHeader(),
                    readerRow(QStringLiteral("R1"), QStringLiteral("甲"), QStringLiteral("1990-01-02"),
                              QStringLiteral("正常"), QStringLiteral("普通读者"), QStringLiteral("10")),
                    readerRow(QStringLiteral("R2"), QStringLiteral("乙"), QString(), QString(), QString(),
                              QString()),
                    readerRow(QStringLiteral("R3"), QStringLiteral("丙"), QStringLiteral("1990/1/2"),
                              QString(), QString(), QString()),
                    readerRow(QStringLiteral("R4"), QStringLiteral("丁"), QStringLiteral("abc"), QString(),
                              QString(), QString())}),
        QStringLiteral("readers.xls"));

    // Validation alone reports only R4, because R2's blank birth date and R3's 1990/1/2 both pass.
    // With the header counted as row 1, R4 is row 5, and the birth date at index 3 is column 4.
    importer.ValidateSheet();
    QCOMPARE(progress.messages(), QStringList{QStringLiteral("第5行，第4列效验失败！出生日期格式错误！")});
    QCOMPARE(progress.captions(), QStringList{QStringLiteral("数据效验")});
    QVERIFY(!progress.isShown());
    // A failed check leaves isValidated false, and the display is not left shown.
    QVERIFY(!importer.isValidated());

    progress.clear();
    // ImportSheet validates again first and stops on the same message before writing any reader.
    QVERIFY(!importer.ImportSheet());
    QCOMPARE(progress.messages(), QStringList{QStringLiteral("第5行，第4列效验失败！出生日期格式错误！")});
    QCOMPARE(count(database, QStringLiteral("Readers")), 0);

    progress.clear();
    // setCellText takes the zero-based column, then the zero-based row with the header as row 0.
    // So (3, 4) is R4's birth date, the cell reported as row 5, column 4.
    importer.setCellText(3, 4, QStringLiteral("1991-12-31"));
    QVERIFY(importer.ImportSheet());
    // A successful run shows the validation caption, then the import caption, and sends no
    // message.
    QCOMPARE(progress.captions(), (QStringList{QStringLiteral("数据效验"), QStringLiteral("数据导入")}));
    QVERIFY(progress.messages().isEmpty());
    QVERIFY(!progress.isShown());
    QCOMPARE(count(database, QStringLiteral("Readers")), 4);
    // The corrected cell is what was stored, read back as a date.
    QCOMPARE(
        db::Query(database, QStringLiteral("SELECT CSRQ FROM Readers WHERE Code = 'R4'")).scalar().toDate(),
        QDate(1991, 12, 31));
  }

  void badDepositLeavesEverythingAsItWas_data() { testsupport::addEngineRows(); }
  void badDepositLeavesEverythingAsItWas() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addReader(database, QStringLiteral("R001"), QStringLiteral("旧名"));
    const QString readers = QStringLiteral("SELECT * FROM Readers ORDER BY Code");
    const QList<QVariantList> before = rowsOf(database, readers);
    RecordedProgress progress;
    SheetImporter importer(database, progress);
    importer.setTargetTable(QStringLiteral("Readers"));
    importer.LoadImportRules();
    // Row 2 updates R001 through its padded code and a state with a trailing space. Row 3 adds
    // R002, whose category matches no reader type. Row 4 has a deposit that is not a number.
    importer.setWorkbook(
        workbookOf({readerHeader(),
                    readerRow(QStringLiteral(" R001 "), QStringLiteral("新名"), QString(),
                              QStringLiteral("过期 "), QStringLiteral("普通读者"), QStringLiteral("20")),
                    readerRow(QStringLiteral("R002"), QStringLiteral("乙"), QString(), QStringLiteral("未知"),
                              QStringLiteral("教师"), QString()),
                    readerRow(QStringLiteral("R003"), QStringLiteral("丙"), QString(), QString(), QString(),
                              QStringLiteral("abc"))}),
        QStringLiteral("readers.xlsx"));

    // The message uses the import-failure form, not the validation form, and names row 4 and
    // column 16, which is index 15. The whole import is refused even though rows 2 and 3 were
    // acceptable.
    QVERIFY(!importer.ImportSheet());
    QCOMPARE(progress.messages(),
             QStringList{QStringLiteral("第4行导入失败！\n第16列：“abc”不是有效的数字")});
    QVERIFY(!progress.isShown());
    // R001 keeps its old name and every other column, and the staging table is emptied after the
    // failure.
    QCOMPARE(rowsOf(database, readers), before);
    QCOMPARE(count(database, QStringLiteral("Readers_Temp")), 0);

    progress.clear();
    // Column 15, row 3 is the deposit of R003.
    importer.setCellText(15, 3, QStringLiteral("12.5"));
    QVERIFY(importer.ImportSheet());
    QVERIFY(progress.messages().isEmpty());
    // R001 is updated in place and two readers are added, so the trimmed code matched the existing
    // key.
    QCOMPARE(count(database, QStringLiteral("Readers")), 3);
    QCOMPARE(count(database, QStringLiteral("Readers_Temp")), 0);
    db::Query updated(database, QStringLiteral("SELECT * FROM Readers WHERE Code = 'R001'"));
    updated.exec();
    QVERIFY(updated.next());
    QCOMPARE(updated.text(QStringLiteral("Name")), QStringLiteral("新名"));
    // The state text, trailing space included, maps to 3, and the category maps to TypeId 1.
    QCOMPARE(updated.integer(QStringLiteral("State")), 3);
    QCOMPARE(updated.integer(QStringLiteral("TypeId")), 1);
    QCOMPARE(updated.real(QStringLiteral("YJJE")), 20.0);
    QCOMPARE(updated.text(QStringLiteral("Pass")), QStringLiteral("secret"));  // not a sheet column
    QCOMPARE(updated.text(QStringLiteral("BarCode")), QStringLiteral("9787111234567"));
    QCOMPARE(updated.date(QStringLiteral("BZRQ")), QDate(2024, 3, 1));
    // An empty date cell becomes NULL.
    QVERIFY(updated.isNull(QStringLiteral("EndRQ")));
    db::Query added(database, QStringLiteral("SELECT * FROM Readers WHERE Code = 'R002'"));
    added.exec();
    QVERIFY(added.next());
    // An unknown state word becomes 0, an unknown category leaves TypeId NULL, and an empty
    // deposit becomes 0.
    QCOMPARE(added.integer(QStringLiteral("State")), 0);
    QVERIFY(added.isNull(QStringLiteral("TypeId")));  // no such category
    QCOMPARE(added.real(QStringLiteral("YJJE")), 0.0);
    // An empty text cell is stored as an empty string, not NULL.
    QCOMPARE(added.text(QStringLiteral("OfficeTelNo")), QString());
    QVERIFY(!added.isNull(QStringLiteral("OfficeTelNo")));
  }

  void bookImportedTwiceKeepsTheFirstResult_data() { testsupport::addEngineRows(); }
  void bookImportedTwiceKeepsTheFirstResult() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Class 0101 sits under root 00 with LvCode 000101; the sheet refers to it by Code.
    database.execute(
        QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES "
                       "('00', NULL, '00', '总类'), ('000101', '00', '0101', '文学')"));
    // B1 already exists with stock 5 and counts JYSL 2, YYSL 1 and JYCS 7, which the update must
    // keep.
    database.execute(
        QStringLiteral("INSERT INTO TSDA (Code, Name, KCZL, JYSL, YYSL, JYCS) VALUES "
                       "('B1', '旧书', 5, 2, 1, 7)"));
    const int classId =
        scalar(database, QStringLiteral("SELECT Id FROM BookTypeDetail WHERE LvCode = '000101'")).toInt();
    RecordedProgress progress;
    SheetImporter importer(database, progress);
    importer.setTargetTable(QStringLiteral("TSDA"));
    importer.LoadImportRules();
    // The book header's titles are all one placeholder, and the import still fills the right
    // columns, so book columns are read by position.
    QStringList header(23, QStringLiteral("标题"));
    // B1 updates the existing book with 8 copies and class 0101. B2 is new, with blank copies and
    // class 9999, which no class has.
    importer.setWorkbook(workbookOf({header,
                                     bookRow(QStringLiteral("B1"), QStringLiteral("新书"),
                                             QStringLiteral("8"), QStringLiteral("0101")),
                                     bookRow(QStringLiteral("B2"), QStringLiteral("另一本"), QString(),
                                             QStringLiteral("9999"))}),
                         QStringLiteral("books.xls"));
    QVERIFY(importer.ImportSheet());
    const QString books = QStringLiteral("SELECT * FROM TSDA ORDER BY Code");
    const QList<QVariantList> first = rowsOf(database, books);
    // A second import of the same sheet must leave every column of every book as the first import
    // left it, and must report nothing.
    QVERIFY(importer.ImportSheet());
    QCOMPARE(rowsOf(database, books), first);
    QVERIFY(progress.messages().isEmpty());

    db::Query kept(database, QStringLiteral("SELECT * FROM TSDA WHERE Code = 'B1'"));
    kept.exec();
    QVERIFY(kept.next());
    // KCZL takes the sheet's 8 while the other counts keep 2, 1 and 7. The class Code 0101
    // resolves to LvCode 000101 and that row's Id.
    QCOMPARE(kept.integer(QStringLiteral("KCZL")), 8);
    QCOMPARE(kept.integer(QStringLiteral("JYSL")), 2);
    QCOMPARE(kept.integer(QStringLiteral("YYSL")), 1);
    QCOMPARE(kept.integer(QStringLiteral("JYCS")), 7);
    QCOMPARE(kept.text(QStringLiteral("TypeCode")), QStringLiteral("000101"));
    QCOMPARE(kept.integer(QStringLiteral("TypeId")), classId);
    QCOMPARE(kept.date(QStringLiteral("CBRQ")), QDate(2020, 5, 1));
    db::Query added(database, QStringLiteral("SELECT * FROM TSDA WHERE Code = 'B2'"));
    added.exec();
    QVERIFY(added.next());
    // An unknown class leaves both class columns NULL. Blank copies store 0, and the new book's
    // STATE and RKRQ get 0 and NULL.
    QVERIFY(added.isNull(QStringLiteral("TypeCode")));
    QVERIFY(added.isNull(QStringLiteral("TypeId")));
    QCOMPARE(added.integer(QStringLiteral("KCZL")), 0);
    QCOMPARE(added.integer(QStringLiteral("JYSL")), 0);
    QCOMPARE(added.integer(QStringLiteral("STATE")), 0);
    QVERIFY(added.isNull(QStringLiteral("RKRQ")));
  }

  // A sheet imported again with one cell changed writes the change, also where the engines'
  // own comparisons call the two values equal (letter case) or unknown (a null).
  void reimportWritesEveryChange_data() {
    // Each row gives the sheet index to change, the new text, the Readers column it lands in, and
    // the expected stored value, with an invalid QVariant meaning NULL. The engine column is not
    // fetched in the test body.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("sheetColumn");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    for (const char* engine : {"sqlite", "postgres"}) {
      const QString name = QString::fromLatin1(engine);
      // Changing zhang to Zhang differs only in letter case.
      QTest::addRow("%s:letter case of the name", engine)
          << name << 1 << QStringLiteral("Zhang") << QStringLiteral("Name")
          << QVariant(QStringLiteral("Zhang"));
      QTest::addRow("%s:birth date removed", engine)
          << name << 3 << QString() << QStringLiteral("CSRQ") << QVariant();
      QTest::addRow("%s:category unknown", engine)
          << name << 5 << QStringLiteral("无此类别") << QStringLiteral("TypeId") << QVariant();
      // Stored values are compared as text, so the state number 4 and the deposit 5.25 are written
      // as strings.
      QTest::addRow("%s:state word", engine)
          << name << 4 << QStringLiteral("注销") << QStringLiteral("State") << QVariant(QStringLiteral("4"));
      QTest::addRow("%s:deposit", engine) << name << 15 << QStringLiteral("5.25") << QStringLiteral("YJJE")
                                          << QVariant(QStringLiteral("5.25"));
    }
  }
  void reimportWritesEveryChange() {
    QFETCH(int, sheetColumn);
    QFETCH(QString, text);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // The first import stores this row with a birth date, a state, a category and a deposit, so
    // each case's change replaces a real value.
    QStringList row = readerRow(QStringLiteral("R1"), QStringLiteral("zhang"), QStringLiteral("2001-02-03"),
                                QStringLiteral("挂失"), QStringLiteral("普通读者"), QStringLiteral("5"));
    RecordedProgress progress;
    QVERIFY(importReaders(database, {row}, &progress));
    // Only one cell differs between the two imports, so the second import is an update of R1.
    row[sheetColumn] = text;
    QVERIFY(importReaders(database, {row}, &progress));
    QVERIFY(progress.messages().isEmpty());
    QCOMPARE(count(database, QStringLiteral("Readers")), 1);
    const QVariant value = scalar(database, QStringLiteral("SELECT %1 FROM Readers").arg(column));
    // Null-ness is compared first, since the text of an invalid QVariant would match an empty
    // string.
    QCOMPARE(value.isNull(), stored.isNull());
    if (!stored.isNull()) QCOMPARE(value.toString(), stored.toString());
  }

  // Texts reach the target exactly as written, also the characters that separate or escape
  // values on the way.
  void textsKeepEveryCharacter_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("text");
    for (const char* engine : {"sqlite", "postgres"}) {
      const QString name = QString::fromLatin1(engine);
      // Tab, CR, LF and backslash sequences are the characters a text transfer format may treat as
      // separators or escapes.
      QTest::addRow("%s:tab", engine) << name << QStringLiteral("东区\t3号");
      QTest::addRow("%s:line breaks", engine) << name << QStringLiteral("东区\r\n3号\n");
      QTest::addRow("%s:backslashes", engine) << name << QStringLiteral("\\N\\.\\");
      QTest::addRow("%s:backslash and letter", engine) << name << QStringLiteral("a\\tb\\n");
    }
  }
  void textsKeepEveryCharacter() {
    QFETCH(QString, text);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    QStringList row =
        readerRow(QStringLiteral("R1"), QStringLiteral("甲"), QString(), QString(), QString(), QString());
    // Index 13 lands in Address and index 14 in Email. Email gets backslash-N, the form
    // PostgreSQL's COPY text format uses for NULL, and it must come back as those two characters.
    row[13] = text;
    row[14] = QStringLiteral("\\N");
    RecordedProgress progress;
    QVERIFY(importReaders(database, {row}, &progress));
    QCOMPARE(scalar(database, QStringLiteral("SELECT Address FROM Readers")).toString(), text);
    QCOMPARE(scalar(database, QStringLiteral("SELECT Email FROM Readers")).toString(), QStringLiteral("\\N"));
  }

  void classesAndPeriodicalsImport_data() { testsupport::addEngineRows(); }
  void classesAndPeriodicalsImport() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // The root class already exists under a placeholder name, so the first sheet row updates it.
    database.execute(
        QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES "
                       "('00', NULL, '00', 'NoName')"));
    RecordedProgress progress;
    SheetImporter importer(database, progress);
    importer.setTargetTable(QStringLiteral("BookTypeDetail"));
    importer.LoadImportRules();
    // Row 2 has an empty parent cell, and row 3 has a parent with a trailing space.
    importer.setWorkbook(
        workbookOf(
            {{QStringLiteral("层次编号")},
             {QStringLiteral("00"), QString(), QStringLiteral("00"), QStringLiteral("总类")},
             {QStringLiteral("0001"), QStringLiteral("00 "), QStringLiteral("01"), QStringLiteral("文学")}}),
        QStringLiteral("classes.xls"));
    QVERIFY(importer.ImportSheet());
    // Two classes, not three: the root was updated, not added.
    QCOMPARE(count(database, QStringLiteral("BookTypeDetail")), 2);
    QCOMPARE(
        scalar(database, QStringLiteral("SELECT Name FROM BookTypeDetail WHERE LvCode = '00'")).toString(),
        QStringLiteral("总类"));
    // The empty parent cell is stored as NULL rather than an empty string, and the trailing space
    // of 00 is trimmed.
    QCOMPARE(
        scalar(database, QStringLiteral("SELECT count(*) FROM BookTypeDetail WHERE ParentLvCode IS NULL"))
            .toInt(),
        1);
    QCOMPARE(scalar(database, QStringLiteral("SELECT ParentLvCode FROM BookTypeDetail WHERE LvCode = '0001'"))
                 .toString(),
             QStringLiteral("00"));

    // The same importer switches to periodicals, loading the rules again for the new table before
    // the new workbook is set.
    importer.setTargetTable(QStringLiteral("QKDA"));
    importer.LoadImportRules();
    // Twenty-four cells with only the name (index 0), the code (index 1) and index 14 filled; the
    // checks below show index 14 going to TypeName unchanged.
    QStringList periodical(24);
    periodical[0] = QStringLiteral("读者文摘");
    periodical[1] = QStringLiteral("Q1");
    periodical[14] = QStringLiteral("[01]综合");
    importer.setWorkbook(workbookOf({QStringList(24, QStringLiteral("标题")), periodical}),
                         QStringLiteral("q.xls"));
    QVERIFY(importer.ImportSheet());
    db::Query added(database, QStringLiteral("SELECT * FROM QKDA WHERE Code = 'Q1'"));
    added.exec();
    QVERIFY(added.next());
    QCOMPARE(added.text(QStringLiteral("TypeName")), QStringLiteral("[01]综合"));
    // Blank numeric cells become 0, blank dates NULL and blank texts empty strings, as they do for
    // readers.
    QCOMPARE(added.integer(QStringLiteral("KCZL")), 0);
    QCOMPARE(added.real(QStringLiteral("QKJG")), 0.0);
    QVERIFY(added.isNull(QStringLiteral("CBRQ")));
    QCOMPARE(added.text(QStringLiteral("ISSN")), QString());
    QVERIFY(!added.isNull(QStringLiteral("ISSN")));
  }

  // Values the columns cannot hold refuse their row on both engines, also where SQLite would
  // take them; a full statement of rows the database refuses names the row inside it.
  void refusedRowLeavesBooksAsTheyWere_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dateReadFromIt");
    for (const char* engine : {"sqlite", "postgres"}) {
      const QString name = QString::fromLatin1(engine);
      // The row is the one-based sheet row with the header as row 1, and the column is the
      // zero-based cell index. So row 6 is book B5 and row 150 is book B149.
      QTest::addRow("%s:fraction of copies", engine) << name << 6 << 9 << QStringLiteral("12.5") << false;
      QTest::addRow("%s:copies not a number", engine) << name << 6 << 9 << QStringLiteral("五") << false;
      QTest::addRow("%s:price not a number", engine) << name << 6 << 10 << QStringLiteral("1,5") << false;
      QTest::addRow("%s:name too long", engine) << name << 6 << 0 << QString(51, QLatin1Char('x')) << false;
      // In this case column 4 gets x, which validation accepts; the test then points the date
      // column map at that cell.
      QTest::addRow("%s:map moved the date after the check", engine)
          << name << 150 << 4 << QStringLiteral("x") << true;
      // In this case the text in cell index 4 contains a NUL character, and the database refuses
      // it on its own.
      QTest::addRow("%s:refused by the database", engine)
          << name << 150 << 4 << (QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << false;
    }
  }
  void refusedRowLeavesBooksAsTheyWere() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, dateReadFromIt);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // B1 exists with KCZL 5 while the sheet's B1 says 3, so any write to it would show in KCZL.
    database.execute(QStringLiteral("INSERT INTO TSDA (Code, Name, KCZL) VALUES ('B1', '旧书', 5)"));
    QList<QStringList> rows{QStringList(23, QStringLiteral("标题"))};
    // Books B1 to B259 fill sheet rows 2 to 260.
    for (int book = 1; book < 260; ++book)
      rows.append(
          bookRow(QStringLiteral("B%1").arg(book), QStringLiteral("书"), QStringLiteral("3"), QString()));
    // The list holds the header at index 0, so row - 1 is the list index.
    rows[row - 1][column] = text;
    RecordedProgress progress;
    SheetImporter importer(database, progress);
    importer.setTargetTable(QStringLiteral("TSDA"));
    importer.LoadImportRules();
    importer.setWorkbook(workbookOf(rows), QStringLiteral("books.xlsx"));
    importer.ValidateSheet();
    // Every case passes validation, so the refusal must come from the import itself.
    QVERIFY(importer.isValidated());
    // The last rule row maps RKRQ. Setting its DRLH to column + 1, which is 5, makes the import
    // read RKRQ from the cell holding x, a cell validation did not check as a date.
    if (dateReadFromIt) {
      platform::BatchTable& map = importer.rules().table();
      QCOMPARE(map.value(map.rowCount() - 1, QStringLiteral("ZDMC")).toString(), QStringLiteral("RKRQ"));
      QVERIFY(map.setValue(map.rowCount() - 1, QStringLiteral("DRLH"), column + 1));
    }
    QVERIFY(!importer.ImportSheet());
    QCOMPARE(progress.messages().size(), 1);
    // The row, and below it the column and what is wrong there (the engine's words where the
    // engine refused the value).
    const QStringList lines = progress.messages().first().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("第%1行导入失败！").arg(row));
    // When the engine refuses the value, the second line is the engine's text. So only the other
    // cases must start with the one-based column.
    if (!text.contains(QChar(0)))
      QVERIFY2(lines.at(1).startsWith(QStringLiteral("第%1列").arg(column + 1)), qPrintable(lines.at(1)));
    QVERIFY(!lines.at(1).isEmpty());
    QVERIFY(!progress.isShown());
    // Nothing was written: one book, its KCZL still 5, and an empty staging table.
    QCOMPARE(count(database, QStringLiteral("TSDA")), 1);
    QCOMPARE(scalar(database, QStringLiteral("SELECT KCZL FROM TSDA")).toInt(), 5);
    QCOMPARE(count(database, QStringLiteral("TSDA_Temp")), 0);
  }

  // A row the database itself refuses, wherever it stands among the rows sent together, is
  // named, and nothing is imported.
  void rowTheDatabaseRefusesIsNamed_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("row");
    for (const char* engine : {"sqlite", "postgres"}) {
      const QString name = QString::fromLatin1(engine);
      // Rows 2 and 1201 are the first and last of the 1200 book rows; 777 lies between them.
      QTest::addRow("%s:first row", engine) << name << 2;
      QTest::addRow("%s:later group", engine) << name << 777;
      QTest::addRow("%s:last row", engine) << name << 1201;
    }
  }
  void rowTheDatabaseRefusesIsNamed() {
    QFETCH(int, row);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    database.execute(QStringLiteral("INSERT INTO TSDA (Code, Name, KCZL) VALUES ('B1', '旧书', 5)"));
    // The refusal sits on the staging table TSDA_Temp, as a CHECK constraint on PostgreSQL and a
    // BEFORE INSERT trigger on SQLite. Only a row named 坏 fails, and it fails while being staged.
    if (database.isPostgres())
      database.execute(
          QStringLiteral("ALTER TABLE TSDA_Temp ADD CONSTRAINT refused CHECK (CAST(Name AS TEXT) <> '坏')"));
    else
      database.execute(
          QStringLiteral("CREATE TRIGGER refused BEFORE INSERT ON TSDA_Temp WHEN NEW.Name = '坏' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QList<QStringList> rows{QStringList(23, QStringLiteral("标题"))};
    for (int book = 1; book <= 1200; ++book)
      rows.append(
          bookRow(QStringLiteral("B%1").arg(book), QStringLiteral("书"), QStringLiteral("3"), QString()));
    // Sets the name cell, index 0, of the chosen row.
    rows[row - 1][0] = QStringLiteral("坏");
    RecordedProgress progress;
    SheetImporter importer(database, progress);
    importer.setTargetTable(QStringLiteral("TSDA"));
    importer.LoadImportRules();
    importer.setWorkbook(workbookOf(rows), QStringLiteral("books.xlsx"));
    QVERIFY(!importer.ImportSheet());
    QCOMPARE(progress.messages().size(), 1);
    const QStringList lines = progress.messages().first().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QStringLiteral("第%1行导入失败！").arg(row));
    QVERIFY(!lines.at(1).isEmpty());  // the engine's words
    QCOMPARE(count(database, QStringLiteral("TSDA")), 1);
    QCOMPARE(scalar(database, QStringLiteral("SELECT KCZL FROM TSDA")).toInt(), 5);
    QCOMPARE(count(database, QStringLiteral("TSDA_Temp")), 0);
  }

  // A key twice in one sheet, also after the map moved the key behind the check's back.
  void keyTwiceIsNeverImported_data() { testsupport::addEngineRows(); }
  void keyTwiceIsNeverImported() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    RecordedProgress progress;
    SheetImporter importer(database, progress);
    importer.setTargetTable(QStringLiteral("Readers"));
    importer.LoadImportRules();
    // R1 and "r1 " count as the same key: the check trims the code and ignores letter case.
    QList<QStringList> rows{readerHeader()};
    for (const QString& code : {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("r1 ")})
      rows.append(readerRow(code, QStringLiteral("甲"), QString(), QString(), QString(), QString()));
    importer.setWorkbook(workbookOf(rows), QStringLiteral("readers.xls"));
    QVERIFY(!importer.ImportSheet());
    // Validation reports the repeat at row 4, column 1, and nothing is imported.
    QCOMPARE(progress.messages(), QStringList{QStringLiteral("第4行，第1列效验失败！编号重复！")});

    progress.clear();
    // Column 0, row 3 changes "r1 " to R3, so the codes no longer repeat.
    importer.setCellText(0, 3, QStringLiteral("R3"));
    importer.ValidateSheet();
    QVERIFY(importer.isValidated());
    // The map now reads the key from the names, which repeat.
    platform::BatchTable& map = importer.rules().table();
    // DRLH is one-based, so 2 is the name column. Every row has 甲 there, and sheet row 3 is the
    // first repeat, found by the import after validation has already passed.
    QVERIFY(map.setValue(0, QStringLiteral("DRLH"), 2));
    QVERIFY(!importer.ImportSheet());
    QCOMPARE(progress.messages(), QStringList{QStringLiteral("第3行导入失败！\n第2列：编号重复")});
    QCOMPARE(count(database, QStringLiteral("Readers")), 0);
  }
  // Another workstation in the middle of an import of the same kind holds the staging table:
  // this one waits rather than mixing rows with it, and gives up with the engine's message
  // when the wait is too long, having written nothing.
  void secondWorkstationWaitsForTheStagingTable_data() { testsupport::addEngineRows(); }
  void secondWorkstationWaitsForTheStagingTable() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // A second connection plays the other workstation.
    const db::Database other = fixture.openAnother();
    // Waits of 300 ms keep the failing import short: lock_timeout on PostgreSQL, the busy timeout
    // on SQLite.
    if (database.isPostgres())
      database.execute(QStringLiteral("SET lock_timeout = 300"));
    else
      database.setBusyTimeout(300);
    RecordedProgress progress;
    SheetImporter importer(database, progress);
    importer.setTargetTable(QStringLiteral("Readers"));
    importer.LoadImportRules();
    importer.setWorkbook(workbookOf({readerHeader(), readerRow(QStringLiteral("R1"), QStringLiteral("甲"),
                                                               QString(), QString(), QString(), QString())}),
                         QStringLiteral("readers.xls"));
    {
      db::Transaction theirs(other);
      // On PostgreSQL an INSERT alone takes a lock that does not conflict with other writers, so
      // the explicit EXCLUSIVE lock is what makes the importer wait. On SQLite the open write
      // transaction already blocks it.
      if (other.isPostgres()) other.execute(QStringLiteral("LOCK TABLE Readers_Temp IN EXCLUSIVE MODE"));
      db::Query(other, QStringLiteral("INSERT INTO Readers_Temp (Code, Name) VALUES ('X9', '别人的')"))
          .exec();
      // The wait ends in a DbError thrown out of ImportSheet, not a row message, and the display
      // is closed.
      QVERIFY_THROWS_EXCEPTION(db::DbError, importer.ImportSheet());
      QVERIFY(!progress.isShown());
      QVERIFY(progress.messages().isEmpty());
      // After this commit the other connection's X9 row sits in Readers_Temp.
      theirs.commit();
    }
    QCOMPARE(count(database, QStringLiteral("Readers")), 0);
    // Only R1 reaches Readers and the staging table ends empty, so X9 neither leaks into Readers
    // nor stays behind.
    QVERIFY(importer.ImportSheet());
    QCOMPARE(count(database, QStringLiteral("Readers")), 1);
    QCOMPARE(scalar(database, QStringLiteral("SELECT Code FROM Readers")).toString(), QStringLiteral("R1"));
    QCOMPARE(count(database, QStringLiteral("Readers_Temp")), 0);
  }
  // A merge the database refuses (a category id beyond the readers' column) names the row
  // after the last and undoes the merges before it too.
  void refusedMergeUndoesEveryMerge_data() { testsupport::addEngineRows(); }
  void refusedMergeUndoesEveryMerge() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addReader(database, QStringLiteral("R1"), QStringLiteral("旧名"));
    // The new type gives R2's category an id the merge cannot store, while R1's category resolves
    // to 1.
    database.execute(QStringLiteral("INSERT INTO ReaderType (ID, Name) VALUES (40000, '特殊')"));
    const QString readers = QStringLiteral("SELECT * FROM Readers ORDER BY Code");
    const QList<QVariantList> before = rowsOf(database, readers);
    RecordedProgress progress;
    SheetImporter importer(database, progress);
    importer.setTargetTable(QStringLiteral("Readers"));
    importer.LoadImportRules();
    importer.setWorkbook(workbookOf({readerHeader(),
                                     readerRow(QStringLiteral("R1"), QStringLiteral("新名"), QString(),
                                               QString(), QStringLiteral("普通读者"), QString()),
                                     readerRow(QStringLiteral("R2"), QStringLiteral("乙"), QString(),
                                               QString(), QStringLiteral("特殊"), QString())}),
                         QStringLiteral("readers.xls"));
    // Row 4 is one past the last sheet row, since the header is row 1 and R2 is row 3.
    QVERIFY(!importer.ImportSheet());
    QCOMPARE(progress.messages().size(), 1);
    QVERIFY2(progress.messages().first().startsWith(QStringLiteral("第4行导入失败！\n")),
             qPrintable(progress.messages().first()));
    // R1's merged new name is undone along with the refused R2.
    QCOMPARE(rowsOf(database, readers), before);
    QCOMPARE(count(database, QStringLiteral("Readers_Temp")), 0);
  }

  // The connection breaks while the rows are staged: nothing is imported and no row is
  // blamed.
  void lostConnectionBlamesNoRow_data() {
    QTest::addColumn<int>("unused");
    QTest::newRow("postgres") << 0;
  }
  void lostConnectionBlamesNoRow() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Ends the session from another connection once the import is under way.
    const int session = scalar(database, QStringLiteral("SELECT pg_backend_pid()")).toInt();
    const db::Database other = fixture.openAnother();
    class BreakingProgress : public RecordedProgress {
     public:
      // Runs the given action at most once, because std::exchange empties break_ before the old
      // value is called.
      explicit BreakingProgress(std::function<void()> breakConnection) : break_(std::move(breakConnection)) {}
      void moved(int percent) override {
        RecordedProgress::moved(percent);
        // Acts only from halfway through the import phase, so the break never falls during
        // validation.
        if (percent >= 50 && captions().last() == QStringLiteral("数据导入") && break_)
          std::exchange(break_, {})();
      }

     private:
      std::function<void()> break_;
    } progress([&] {
      // The second argument makes pg_terminate_backend wait up to 10000 ms for the session to end.
      db::Query(other, QStringLiteral("SELECT pg_terminate_backend(?, 10000)")).add(session).exec();
    });
    SheetImporter importer(database, progress);
    importer.setTargetTable(QStringLiteral("TSDA"));
    importer.LoadImportRules();
    QList<QStringList> rows{QStringList(23, QStringLiteral("标题"))};
    for (int book = 1; book <= 2000; ++book)
      rows.append(
          bookRow(QStringLiteral("B%1").arg(book), QStringLiteral("书"), QStringLiteral("3"), QString()));
    importer.setWorkbook(workbookOf(rows), QStringLiteral("books.xlsx"));
    QVERIFY(!importer.ImportSheet());
    // One message about the broken connection, with no row number.
    QCOMPARE(progress.messages(), QStringList{QStringLiteral("数据库连接中断，导入没有完成！")});
    QVERIFY(!progress.isShown());
    QCOMPARE(count(database, QStringLiteral("TSDA")), 0);
    QCOMPARE(count(database, QStringLiteral("TSDA_Temp")), 0);
  }

  // The answer to the import's COMMIT is lost: no row message; the caller is told, to say so
  // and read its rows again (stored on SQLite, not on PostgreSQL here).
  void unansweredCommitIsNoRowFailure_data() { testsupport::addEngineRows(); }
  void unansweredCommitIsNoRowFailure() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    RecordedProgress progress;
    // Tells the fixture to lose the answer to the next commit on this connection; the lambda it is
    // given counts Readers on the same connection.
    fixture.loseNextCommitAnswer(database, [&] { return count(database, QStringLiteral("Readers")) > 0; });
    // ImportSheet lets CommitOutcomeUnknown escape instead of sending a row message.
    QVERIFY_THROWS_EXCEPTION(db::CommitOutcomeUnknown,
                             importReaders(database,
                                           {readerRow(QStringLiteral("R1"), QStringLiteral("甲"), QString(),
                                                      QString(), QString(), QString())},
                                           &progress));
    // Passes an empty callback to setBeforeCommit before the checks below run queries on the same
    // connection.
    database.setBeforeCommit({});
    QVERIFY(progress.messages().isEmpty());
    QVERIFY(!progress.isShown());
    QCOMPARE(count(database, QStringLiteral("Readers")), fixture.dialect() == db::Dialect::Sqlite ? 1 : 0);
  }
};

// QTEST_GUILESS_MAIN runs the class under a QCoreApplication with no GUI. The moc include supplies
// the Q_OBJECT code for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSheetImport)
#include "tst_sheetimport.moc"
