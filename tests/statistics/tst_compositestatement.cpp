/*
 * Checks CompositeStatement, which turns the archive, accession, withdrawal, binding and loan rows
 * of one item kind into a CompositeTable of per-item stock and movement figures for a
 * StatisticsPeriod. Each test writes rows with the helpers here, runs the statement through run()
 * and compares the figures with values worked by hand. randomHistory instead compares them with
 * figures replayed from a seeded simulation. Items are always inserted with their figures after
 * every movement, and the expected opening and closing figures are worked back from them. Class
 * counts, location choices, stopping midway, row order and period parsing are checked too.
 */
#include <QRandomGenerator>
#include <QTest>
#include <map>
#include <vector>

#include "platform/db/Query.h"
#include "statistics/composite/ClassCounts.h"
#include "statistics/composite/CompositeStatement.h"
#include "support/TestDatabase.h"

using statistics::CompositeTable;
using statistics::LocationChoice;
using statistics::StatisticsPeriod;

namespace {

// The tables one kind of item moves through.
struct ItemTables {
  // Handed to CompositeStatement by run().
  const statistics::CompositeKind& composite;
  QString archive;
  QString accessions;
  QString withdrawals;
  QString withdrawnItem;
  QString loans;
  QString loanedItem;
};

// Kind 0 gives the book tables and any other value the periodical ones; both sets are static
// locals built on the first call.
const ItemTables& tablesOf(int kind) {
  static const ItemTables books{statistics::bookComposite(), QStringLiteral("TSDA"), QStringLiteral("TSRK"),
                                QStringLiteral("TSZX"),      QStringLiteral("TSId"), QStringLiteral("TSJYJL"),
                                QStringLiteral("TSID")};
  static const ItemTables periodicals{statistics::periodicalComposite(),
                                      QStringLiteral("QKDA"),
                                      QStringLiteral("QKRK"),
                                      QStringLiteral("QKZX"),
                                      QStringLiteral("QKId"),
                                      QStringLiteral("QKJYJL"),
                                      QStringLiteral("QKID")};
  return kind == 0 ? books : periodicals;
}

// Four rows, one per engine and kind; the column holds 0 for books and 1 for periodicals, and the
// engine appears only in the row name.
void addKindRows() {
  QTest::addColumn<int>("kind");
  for (const char* engine : {"sqlite", "postgres"}) {
    QTest::addRow("%s:book", engine) << 0;
    QTest::addRow("%s:periodical", engine) << 1;
  }
}

// Unlike the loan fixture, the caller writes RETURNING ID into the statement; the first result
// column is read as an int.
int insert(const db::Database& database, const QString& statement, const QVariantList& values) {
  db::Query query(database, statement);
  for (const QVariant& value : values) query.add(value);
  return query.scalar().toInt();
}

// For statements with no result; values bind in order to the ? placeholders.
void execute(const db::Database& database, const QString& statement, const QVariantList& values) {
  db::Query query(database, statement);
  for (const QVariant& value : values) query.add(value);
  query.exec();
}

// Every item is of the class "[01]文学", level code "0001".
void addClass(const db::Database& database) {
  // A root row (null parent) whose level code "0001" matches the book TypeCode written by addItem;
  // the BookType row's code and name match the periodical TypeName text.
  execute(database,
          QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES (?, ?, ?, ?)"),
          {QStringLiteral("0001"), QString(), QStringLiteral("01"), QStringLiteral("文学")});
  execute(database, QStringLiteral("INSERT INTO BookType (Code, Name) VALUES (?, ?)"),
          {QStringLiteral("01"), QStringLiteral("文学")});
}

int addItem(const db::Database& database, const ItemTables& tables, const QString& barCode,
            const QVariant& location, int held, int lent) {
  // Books name their class by level code in TypeCode, periodicals by "[code]name" text in
  // TypeName, both matching what addClass writes.
  const QString classColumn =
      tables.archive == QLatin1String("TSDA") ? QStringLiteral("TypeCode") : QStringLiteral("TypeName");
  const QString classText =
      tables.archive == QLatin1String("TSDA") ? QStringLiteral("0001") : QStringLiteral("[01]文学");
  // CFWZ takes the location as given, so a null QVariant or an empty string reaches the column
  // unchanged; held goes to KCZL and lent to JYSL.
  return insert(database,
                QStringLiteral("INSERT INTO %1 (Code, BarCode, Name, %2, CFWZ, KCZL, JYSL) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING ID")
                    .arg(tables.archive, classColumn),
                {barCode, barCode, QStringLiteral("名") + barCode, classText, location, held, lent});
}

void addAccession(const db::Database& database, const ItemTables& tables, const QString& barCode,
                  const QDate& on, int copies, int state = 1) {
  // Accessions find their item by barcode, not by id; itemsAndTheirSums relies on that to match in
  // another letter case. State 1 is the default, and periodBoundaries passes 0 for an unposted
  // document.
  execute(database,
          QStringLiteral("INSERT INTO %1 (BarCode, RKSL, RKRQ, STATE) VALUES (?, ?, ?, ?)")
              .arg(tables.accessions),
          {barCode, copies, db::dateParameter(database.dialect(), on), state});
}

void addWithdrawal(const db::Database& database, const ItemTables& tables, int item, const QDate& on,
                   int copies) {
  // Withdrawals point at the item id and are always written with STATE 1.
  execute(database,
          QStringLiteral("INSERT INTO %1 (%2, ZXSL, ZXRQ, STATE) VALUES (?, ?, ?, 1)")
              .arg(tables.withdrawals, tables.withdrawnItem),
          {item, copies, db::dateParameter(database.dialect(), on)});
}

// A loan lent on `lent`, closed on `closed` with `state` (2 returned, 3 lost) or still open.
void addLoan(const db::Database& database, const ItemTables& tables, int item, const QDate& lent,
             int state = 0, const QDate& closed = {}) {
  // Every loan has the code 'L' and reader 1; an open loan keeps state 0 and passes the default
  // QDate as its closing date.
  execute(database,
          QStringLiteral("INSERT INTO %1 (Code, %2, ReaderId, JYRQ, GHRQ, STATE) VALUES ('L', ?, 1, ?, ?, ?)")
              .arg(tables.loans, tables.loanedItem),
          {item, db::dateParameter(database.dialect(), lent), db::dateParameter(database.dialect(), closed),
           state});
}

// A posted binding of `copies` of each issue into the volume `volumeBarCode`.
void addBinding(const db::Database& database, int id, const QString& volumeBarCode, const QDate& on,
                int copies, const QList<int>& issues) {
  // The header takes an explicit Id, and each GKHDMX row names it in DJID next to one bound
  // issue's item id. Callers must give each binding its own id, as randomHistory does with a
  // counter.
  execute(database,
          QStringLiteral("INSERT INTO GKHD (Id, BarCode, RKSL, RKRQ, STATE) VALUES (?, ?, ?, ?, 1)"),
          {id, volumeBarCode, copies, db::dateParameter(database.dialect(), on)});
  for (int issue : issues)
    execute(database, QStringLiteral("INSERT INTO GKHDMX (DJID, Qkid) VALUES (?, ?)"), {id, issue});
}

CompositeTable run(const db::Database& database, const ItemTables& tables, const StatisticsPeriod& period,
                   const LocationChoice& location = {}, const QString& classKey = {}) {
  // A fresh statement and table for each call, so nothing carries over between runs; the run's
  // result is not checked here, stoppedMidway checks it.
  CompositeTable table;
  statistics::CompositeStatement(database, tables.composite).run(period, location, classKey, table);
  return table;
}

using Figures = std::array<qint64, CompositeTable::FigureCount>;

Figures figuresOf(const CompositeTable& table, int row) {
  // Value-initialized, then filled in Figure order from 0 to FigureCount - 1.
  Figures figures{};
  for (int f = 0; f < CompositeTable::FigureCount; ++f)
    figures[static_cast<size_t>(f)] = table.figure(row, static_cast<CompositeTable::Figure>(f));
  return figures;
}

// Comparing the figures as one space-separated text makes a failing QCOMPARE show all of them at
// once.
QString describe(const Figures& figures) {
  QStringList texts;
  for (qint64 value : figures) texts.append(QString::number(value));
  return texts.join(QLatin1Char(' '));
}

// The default period of most tests; randomHistory builds its periods from kHistoryStart instead.
const StatisticsPeriod kMay{QDate(2024, 5, 1), QDate(2024, 5, 31)};

// What happened to the items of a random history, day by day, told directly.
struct ItemHistory {
  int id = 0;
  QString barCode;
  // kHistoryDays entries indexed by day offset from kHistoryStart, each taken once that day's
  // events are done.
  std::vector<int> stockAfterDay;  // at the end of each day
  std::vector<int> loansAfterDay;
  // Keyed by day offset; only the five movement figures are filled, each at its
  // CompositeTable::Figure index.
  std::map<int, Figures> movementsOnDay;  // additions, losses, withdrawals, loans, returns by day
};

constexpr int kHistoryDays = 60;
const QDate kHistoryStart(2024, 1, 1);

}  // namespace

class TestCompositeStatement : public QObject {
  Q_OBJECT

 private slots:
  // A book (or issue) with 5 copies, none on loan now; 2 copies accessioned on the 10th, a loan
  // on the 12th lost on the 25th, a loan on the 15th returned on the 20th.
  void monthOfOneItem_data() { addKindRows(); }
  void monthOfOneItem() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const ItemTables& tables = tablesOf(kind);
    addClass(database);
    const int item = addItem(database, tables, QStringLiteral("B1"), QStringLiteral("一楼"), 5, 0);
    addAccession(database, tables, QStringLiteral("B1"), QDate(2024, 5, 10), 2);
    addLoan(database, tables, item, QDate(2024, 5, 12), 3, QDate(2024, 5, 25));
    addLoan(database, tables, item, QDate(2024, 5, 15), 2, QDate(2024, 5, 20));

    const CompositeTable table = run(database, tables, kMay);
    QCOMPARE(table.rowCount(), 1);
    // Read as opening stock, opening loans, additions, losses, withdrawals, loans, returns,
    // closing stock, closing loans. The 5 copies now are the closing stock; working back, 5 - 2
    // accessioned + 1 lost gives 4 at the start. Both loans are closed, so no copy is on loan at
    // either end.
    const Figures expected{4, 0, 2, 1, 0, 2, 1, 5, 0};
    QCOMPARE(describe(figuresOf(table, 0)), describe(expected));
    // With one row, its figures must also be the table totals.
    for (int f = 0; f < CompositeTable::FigureCount; ++f)
      QCOMPARE(table.total(static_cast<CompositeTable::Figure>(f)), expected[static_cast<size_t>(f)]);
    QCOMPARE(table.text(0, CompositeTable::BarCode), QStringLiteral("B1"));
    // A book's class text comes from its level code and a periodical's from its TypeName, yet both
    // must show the same "[01]" text.
    QCOMPARE(table.text(0, CompositeTable::TypeName), QStringLiteral("[01]文学"));
  }

  // Both the first and the last day of the period are in it; the day before the start and the
  // day after the end are not, and movements after the end (even after today) move the stock
  // back. Unposted documents never count.
  void periodBoundaries_data() { addKindRows(); }
  void periodBoundaries() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const ItemTables& tables = tablesOf(kind);
    addClass(database);
    const int item = addItem(database, tables, QStringLiteral("B1"), QStringLiteral("一楼"), 20, 0);
    addAccession(database, tables, QStringLiteral("B1"), QDate(2024, 4, 30), 1);
    addAccession(database, tables, QStringLiteral("B1"), QDate(2024, 5, 1), 2);
    addAccession(database, tables, QStringLiteral("B1"), QDate(2024, 5, 31), 4);
    addAccession(database, tables, QStringLiteral("B1"), QDate(2024, 6, 1), 8);
    addAccession(database, tables, QStringLiteral("B1"), QDate(2099, 1, 1), 16);
    addAccession(database, tables, QStringLiteral("B1"), QDate(2024, 5, 15), 32, 0);
    addWithdrawal(database, tables, item, QDate(2024, 5, 1), 1);
    addWithdrawal(database, tables, item, QDate(2024, 6, 1), 3);

    const CompositeTable table = run(database, tables, kMay);
    QCOMPARE(table.rowCount(), 1);
    // Only the accessions on the first and the last day count, 2 + 4 = 6. Those before the start,
    // after the end or far ahead are left out, and the unposted 32 copies count nowhere.
    QCOMPARE(table.figure(0, CompositeTable::Additions), 6);
    QCOMPARE(table.figure(0, CompositeTable::Withdrawals), 1);
    // Working back from the 20 held now, the 8 and 16 accessioned after the end come off and the 3
    // withdrawn after the end go back, giving -1. The opening then removes the 6 added and
    // restores the 1 withdrawn, giving -6.
    QCOMPARE(table.figure(0, CompositeTable::ClosingStock), 20 - 8 - 16 + 3);
    QCOMPARE(table.figure(0, CompositeTable::OpeningStock), 20 - 8 - 16 + 3 - 6 + 1);

    // A reversed period has no days: opening equals closing.
    const CompositeTable reversed = run(database, tables, {QDate(2024, 5, 31), QDate(2024, 5, 1)});
    QCOMPARE(reversed.figure(0, CompositeTable::Additions), 0);
    QCOMPARE(reversed.figure(0, CompositeTable::OpeningStock),
             reversed.figure(0, CompositeTable::ClosingStock));
    // With the start after the end, both ends equal the stock at the close of the end day: -6 + 2
    // accessioned - 1 withdrawn on it gives -5.
    QCOMPARE(reversed.figure(0, CompositeTable::ClosingStock), 20 - 8 - 16 + 3 - 4);
  }

  // Every location includes items without one; a location from the list is that location
  // only; typed text matches every location containing it, "%" and "_" literally.
  void locations_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("choice");  // 0 the first item, 1 another item, 2 typed
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("barCodes");
    for (const char* engine : {"sqlite", "postgres"})
      for (int kind : {0, 1}) {
        const char* kindName = kind == 0 ? "book" : "periodical";
        // The chooser's first entry takes every item, including C with a null location and D with
        // an empty one.
        QTest::addRow("%s:%s:every", engine, kindName)
            << kind << 0 << QStringLiteral("所有馆藏地") << QStringList{"A", "B", "C", "D", "E", "F"};
        QTest::addRow("%s:%s:listed", engine, kindName)
            << kind << 1 << QStringLiteral("三楼") << QStringList{"A"};
        // Typed text matches any location that contains it, so A and B both qualify.
        QTest::addRow("%s:%s:typed", engine, kindName)
            << kind << 2 << QStringLiteral("三楼") << QStringList{"A", "B"};
        // "5%" matches E only, not F, so the % is taken literally and not as a wildcard.
        QTest::addRow("%s:%s:typedPercent", engine, kindName)
            << kind << 2 << QStringLiteral("5%") << QStringList{"E"};
      }
  }
  void locations() {
    QFETCH(int, kind);
    QFETCH(int, choice);
    QFETCH(QString, text);
    QFETCH(QStringList, barCodes);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const ItemTables& tables = tablesOf(kind);
    addClass(database);
    addItem(database, tables, QStringLiteral("A"), QStringLiteral("三楼"), 1, 0);
    addItem(database, tables, QStringLiteral("B"), QStringLiteral("三楼书库"), 1, 0);
    // C passes a null string QVariant and D an empty string, the two ways an item has no location.
    addItem(database, tables, QStringLiteral("C"), QVariant(QMetaType(QMetaType::QString)), 1, 0);
    addItem(database, tables, QStringLiteral("D"), QString(""), 1, 0);
    addItem(database, tables, QStringLiteral("E"), QStringLiteral("5%层"), 1, 0);
    addItem(database, tables, QStringLiteral("F"), QStringLiteral("50层"), 1, 0);
    // Choices 0 and 1 pass the text as picked from the list, choice 2 as typed.
    const CompositeTable table = run(database, tables, kMay, LocationChoice::fromChooser(text, choice != 2));
    QStringList found;
    for (int row = 0; row < table.rowCount(); ++row) found.append(table.text(row, CompositeTable::BarCode));
    // Sorted before comparing, since the expected lists are in barcode order, not row order.
    found.sort();
    QCOMPARE(found, barCodes);
  }

  // A periodical binding in the period: the volume gains the copies, every bound issue loses
  // them, in addition to an ordinary withdrawal of the same issue.
  void binding_data() { testsupport::addEngineRows(); }
  void binding() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const ItemTables& tables = tablesOf(1);
    addClass(database);
    const int first = addItem(database, tables, QStringLiteral("I1"), QStringLiteral("一楼"), 0, 0);
    const int second = addItem(database, tables, QStringLiteral("I2"), QStringLiteral("一楼"), 1, 0);
    addItem(database, tables, QStringLiteral("V1"), QStringLiteral("一楼"), 2, 0);
    addBinding(database, 1, QStringLiteral("V1"), QDate(2024, 5, 10), 2, {first, second});
    addWithdrawal(database, tables, second, QDate(2024, 5, 11), 1);
    const CompositeTable table = run(database, tables, kMay);
    // Rows come in barcode order I1, I2, V1, all of one class.
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.text(0, CompositeTable::BarCode), QStringLiteral("I1"));
    // The binding takes 2 copies of I1, so from 0 held now it opened with 2.
    QCOMPARE(table.figure(0, CompositeTable::Withdrawals), 2);
    QCOMPARE(table.figure(0, CompositeTable::OpeningStock), 2);
    // I2 loses 2 bound plus 1 withdrawn, 3 in all, so from 1 held now it opened with 4.
    QCOMPARE(table.figure(1, CompositeTable::Withdrawals), 3);
    QCOMPARE(table.figure(1, CompositeTable::OpeningStock), 4);
    // V1 gains the 2 bound copies, so from 2 held now it opened with 0.
    QCOMPARE(table.figure(2, CompositeTable::Additions), 2);
    QCOMPARE(table.figure(2, CompositeTable::OpeningStock), 0);
  }

  // Book classes count their whole subtree; the detail of a class lists its subtree only.
  // A periodical class counts the periodicals of that class, not those of a class whose name
  // contains its name.
  void classes_data() { testsupport::addEngineRows(); }
  void classes() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // A1 at "000101" has "0001" as its parent, so class A's subtree holds A and A1; B at "0002"
    // stands alone.
    for (const auto& [lv, parent, code] :
         {std::tuple{"0001", "", "A"}, {"000101", "0001", "A1"}, {"0002", "", "B"}})
      execute(
          database,
          QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES (?, ?, ?, ?)"),
          {QString::fromLatin1(lv), QString::fromLatin1(parent), QString::fromLatin1(code),
           QStringLiteral("类")});
    const auto addBook = [&](const char* barCode, const char* typeCode, int held) {
      execute(database,
              QStringLiteral("INSERT INTO TSDA (BarCode, TypeCode, CFWZ, KCZL) VALUES (?, ?, '一楼', ?)"),
              {QString::fromLatin1(barCode), QString::fromLatin1(typeCode), held});
    };
    addBook("X1", "0001", 2);
    addBook("X2", "000101", 3);
    addBook("X3", "0002", 4);
    const QList<statistics::ClassCount> counts = statistics::bookClassCounts(database, {});
    QCOMPARE(counts.size(), 3);
    // Class A counts X1 and X2, 2 titles and 2 + 3 = 5 copies; A1 counts X2 alone; B counts X3's 4
    // copies.
    QCOMPARE(counts[0].titles, 2);
    QCOMPARE(counts[0].copies, 5);
    QCOMPARE(counts[1].titles, 1);
    QCOMPARE(counts[2].copies, 4);
    QCOMPARE(statistics::classNodeText(counts[0]), QStringLiteral("[A]类 [种类:2] [数量:5]"));
    // A class key narrows the rows to that subtree, two books for A and one for A1; without a key
    // all three are listed.
    QCOMPARE(run(database, tablesOf(0), kMay, {}, counts[0].classKey).rowCount(), 2);
    QCOMPARE(run(database, tablesOf(0), kMay, {}, counts[1].classKey).rowCount(), 1);
    QCOMPARE(run(database, tablesOf(0), kMay).rowCount(), 3);

    // The second class name contains the first one's, the case the test's last rule is about.
    for (const auto& [code, name] : {std::pair{"01", "文学"}, {"02", "外国文学"}})
      execute(database, QStringLiteral("INSERT INTO BookType (Code, Name) VALUES (?, ?)"),
              {QString::fromLatin1(code), QString::fromUtf8(name)});
    const auto addPeriodical = [&](const char* barCode, const QVariant& typeName) {
      execute(database,
              QStringLiteral("INSERT INTO QKDA (BarCode, TypeName, CFWZ, KCZL) VALUES (?, ?, '一楼', 1)"),
              {QString::fromLatin1(barCode), typeName});
    };
    addPeriodical("Q1", QStringLiteral("[01]文学"));
    addPeriodical("Q2", QStringLiteral("[02]外国文学"));
    // Q3 has no class at all, only a null TypeName.
    addPeriodical("Q3", QVariant(QMetaType(QMetaType::QString)));
    const QList<statistics::ClassCount> periodicalCounts = statistics::periodicalClassCounts(database, {});
    QCOMPARE(periodicalCounts.size(), 3);
    // The first entry stands for all periodicals, 3 titles including the classless Q3, followed by
    // one entry per class with one title each.
    QCOMPARE(periodicalCounts[0].name, QStringLiteral("所有期刊"));
    QCOMPARE(periodicalCounts[0].titles, 3);
    QCOMPARE(periodicalCounts[1].titles, 1);
    QCOMPARE(periodicalCounts[2].titles, 1);
    QCOMPARE(run(database, tablesOf(1), kMay, {}, periodicalCounts[0].classKey).rowCount(), 3);
    // Class 01 keeps only Q1; Q2 is left out although its class name contains 01's name.
    QCOMPARE(run(database, tablesOf(1), kMay, {}, periodicalCounts[1].classKey).rowCount(), 1);
  }

  // The sums belong to the item they name, whichever way the rows are read (the whole library
  // as the engine finds it, or narrowed by a location): an accession names its book in other
  // letter case; a book whose level code is no class's is not listed, and its movements
  // change no listed row.
  void itemsAndTheirSums_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("narrowed");
    for (const char* engine : {"sqlite", "postgres"})
      for (int kind : {0, 1})
        for (bool narrowed : {false, true})
          QTest::addRow("%s:%s:%s", engine, kind == 0 ? "book" : "periodical", narrowed ? "location" : "all")
              << kind << narrowed;
  }
  void itemsAndTheirSums() {
    QFETCH(int, kind);
    QFETCH(bool, narrowed);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const ItemTables& tables = tablesOf(kind);
    addClass(database);
    const int listed = addItem(database, tables, QStringLiteral("Ab1"), QStringLiteral("一楼"), 6, 1);
    // The accession names "aB1" while the item is "Ab1", yet its 2 copies must count as Ab1's
    // additions.
    addAccession(database, tables, QStringLiteral("aB1"), QDate(2024, 5, 10), 2);
    addLoan(database, tables, listed, QDate(2024, 5, 12));
    const bool books = kind == 0;
    // The other item: a book of a level code no class has, a periodical of another class.
    const int other =
        insert(database,
               QStringLiteral("INSERT INTO %1 (BarCode, %2, CFWZ, KCZL, JYSL) "
                              "VALUES ('X9', ?, '一楼', 5, 1) RETURNING ID")
                   .arg(tables.archive, books ? QStringLiteral("TypeCode") : QStringLiteral("TypeName")),
               {books ? QStringLiteral("0009") : QStringLiteral("[09]其他")});
    addAccession(database, tables, QStringLiteral("X9"), QDate(2024, 5, 3), 4);
    addWithdrawal(database, tables, other, QDate(2024, 5, 4), 1);
    addLoan(database, tables, other, QDate(2024, 5, 5), 3, QDate(2024, 5, 6));
    addLoan(database, tables, other, QDate(2024, 5, 7));

    const CompositeTable table =
        run(database, tables, kMay,
            narrowed ? LocationChoice::fromChooser(QStringLiteral("一楼"), true) : LocationChoice{});
    // A book X9 is dropped because its level code "0009" has no BookTypeDetail row. A periodical
    // X9 is listed second although no BookType row names its class.
    QCOMPARE(table.rowCount(), books ? 1 : 2);
    QCOMPARE(table.text(0, CompositeTable::BarCode), QStringLiteral("Ab1"));
    // 6 held minus 2 accessioned opens at 4, with the one loan still open at the end.
    QCOMPARE(describe(figuresOf(table, 0)), describe({4, 0, 2, 0, 0, 1, 0, 6, 1}));
    if (!books) {
      QCOMPARE(table.text(1, CompositeTable::TypeName), QStringLiteral("[09]其他"));
      // Periodical X9 worked back: 5 - 4 + 1 withdrawn + 1 lost opens at 3; of its 2 loans one is
      // lost and one stays open, leaving 1 on loan.
      QCOMPARE(describe(figuresOf(table, 1)), describe({3, 0, 4, 1, 1, 2, 0, 5, 1}));
    }
  }

  // Stopped midway, a run leaves no rows and the connection as it was: the next run reads
  // every row, and a write goes through.
  void stoppedMidway_data() { testsupport::addEngineRows(); }
  void stoppedMidway() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    addClass(database);
    // Well beyond the 5000 rows at which the callback stops the first run.
    const int items = 12000;
    // The recursive CTE makes barcodes B1 to B12000 in one statement, each of class "0001" with
    // one copy; WITH RECURSIVE and || work alike in SQLite and PostgreSQL.
    db::Query(database,
              QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "INSERT INTO TSDA (BarCode, TypeCode, KCZL) SELECT 'B' || i, '0001', 1 FROM n")
                  .arg(items))
        .exec();
    const statistics::CompositeStatement statement(database, statistics::bookComposite());
    CompositeTable table;
    int heard = 0;
    // The callback hears the rows read so far and returns whether to go on; it first returns false
    // at exactly 5000, and run() then returns false.
    QVERIFY(!statement.run(kMay, {}, {}, table, [&heard](int rowsRead) {
      heard = rowsRead;
      return rowsRead < 5000;
    }));
    QCOMPARE(heard, 5000);
    // A stopped run leaves the table empty, totals included, rather than keeping the rows read
    // before the stop.
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.total(CompositeTable::ClosingStock), 0);
    // With the same statement and table reused, a full run returns true with every row.
    QVERIFY(statement.run(kMay, {}, {}, table));
    QCOMPARE(table.rowCount(), items);
    QCOMPARE(table.total(CompositeTable::ClosingStock), items);
    execute(database, QStringLiteral("UPDATE TSDA SET KCZL = 2 WHERE BarCode = 'B1'"), {});
    // The write and a fresh run seeing 12000 + 1 show the connection the stopped run used still
    // takes writes.
    QCOMPARE(run(database, tablesOf(0), kMay).total(CompositeTable::ClosingStock), items + 1);
  }

  // Rows come by class, then barcode, both without regard to letter case, then in the order
  // the items were added.
  void rowOrder_data() { addKindRows(); }
  void rowOrder() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Each class has Code equal to its LvCode; books name it by level code, periodicals by "[level
    // code]" text, so "0001" sorts before "0002" either way.
    for (const char* lv : {"0001", "0002"})
      execute(database,
              QStringLiteral(
                  "INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES (?, '', ?, '类')"),
              {QString::fromLatin1(lv), QString::fromLatin1(lv)});
    const ItemTables& tables = tablesOf(kind);
    const bool books = tables.archive == QLatin1String("TSDA");
    const QString classColumn = books ? QStringLiteral("TypeCode") : QStringLiteral("TypeName");
    const auto addItemOf = [&](const char* classText, const char* barCode) {
      execute(
          database,
          QStringLiteral("INSERT INTO %1 (Code, BarCode, %2) VALUES (?, ?, ?)")
              .arg(tables.archive, classColumn),
          {QString::fromLatin1(barCode), QString::fromLatin1(barCode),
           books ? QString::fromLatin1(classText) : QStringLiteral("[%1]类").arg(QLatin1String(classText))});
    };
    // a0 is added first but sorts last, since its class is "0002".
    addItemOf("0002", "a0");
    addItemOf("0001", "b2");
    addItemOf("0001", "B1");
    addItemOf("0001", "a3");
    // a3 and A3 compare equal without letter case, so a3, the one added first, comes first.
    addItemOf("0001", "A3");
    addItemOf("0001", "_9");
    const CompositeTable table = run(database, tables, kMay);
    QStringList barCodes;
    for (int row = 0; row < table.rowCount(); ++row)
      barCodes.append(table.text(row, CompositeTable::BarCode));
    // "_" lies between the capital and the small letters: both engines fold to small letters.
    QCOMPARE(barCodes, (QStringList{"_9", "a3", "A3", "B1", "b2", "a0"}));
  }

  // A random history of accessions, withdrawals, loans, returns and losses (and bindings of
  // periodicals) gives, for every period, the figures counted directly from the events.
  void randomHistory_data() { addKindRows(); }
  void randomHistory() {
    QFETCH(int, kind);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const ItemTables& tables = tablesOf(kind);
    addClass(database);
    // Seeded per kind, so each kind replays the same history on every run.
    QRandomGenerator random(20240501 + static_cast<quint32>(kind));
    std::vector<ItemHistory> items(8);
    for (size_t n = 0; n < items.size(); ++n) {
      items[n].barCode = QStringLiteral("R%1").arg(n);
      items[n].stockAfterDay.assign(kHistoryDays, 0);
      items[n].loansAfterDay.assign(kHistoryDays, 0);
    }
    // Each item starts with 3 copies, accessioned on day 0 by the documents below, and none on
    // loan.
    std::vector<int> stock(items.size(), 3), onLoan(items.size(), 0);
    std::vector<std::vector<std::pair<int, QDate>>> openLoans(
        items.size());  // itemIndex → (loan index, lent)
    struct Loan {
      size_t item;
      QDate lent;
      // 0 while open, then 2 when returned or 3 when lost, with closed set to that day.
      int state = 0;
      QDate closed;
    };
    std::vector<Loan> loans;
    struct Document {
      int kind;  // 0 accession, 1 withdrawal, 2 binding
      size_t item;
      size_t other;
      QDate on;
      int copies;
    };
    std::vector<Document> documents;
    for (size_t n = 0; n < items.size(); ++n) documents.push_back({0, n, 0, kHistoryStart, 3});
    for (int day = 0; day < kHistoryDays; ++day) {
      const QDate date = kHistoryStart.addDays(day);
      // Six events a day, each on an item drawn at random; reading movementsOnDay[day] creates
      // that day's entry even when the event changes nothing.
      for (int event = 0; event < 6; ++event) {
        const size_t n = random.bounded(static_cast<quint32>(items.size()));
        Figures& moved = items[n].movementsOnDay[day];
        // Periodicals draw from six event kinds and books from five, so only periodicals get
        // bindings.
        switch (random.bounded(kind == 1 ? 6 : 5)) {
          case 0: {
            const int copies = 1 + random.bounded(3);
            documents.push_back({0, n, 0, date, copies});
            stock[n] += copies;
            moved[CompositeTable::Additions] += copies;
            break;
          }
          case 1:
            // A withdrawal, a loan and a binding each need a copy that is not on loan, so the
            // stock never drops below the copies out.
            if (stock[n] > onLoan[n]) {
              documents.push_back({1, n, 0, date, 1});
              --stock[n];
              ++moved[CompositeTable::Withdrawals];
            }
            break;
          case 2:
            if (stock[n] > onLoan[n]) {
              loans.push_back({n, date});
              ++onLoan[n];
              ++moved[CompositeTable::Loans];
            }
            break;
          case 3:
          case 4: {
            const bool lost = random.bounded(2) == 0;
            // Closes the item's first open loan in the order lent, and a lost copy also leaves the
            // stock. With nothing on loan the event does nothing.
            for (Loan& loan : loans)
              if (loan.item == n && loan.state == 0) {
                loan.state = lost ? 3 : 2;
                loan.closed = date;
                --onLoan[n];
                if (lost) --stock[n];
                ++moved[lost ? CompositeTable::Losses : CompositeTable::Returns];
                break;
              }
            break;
          }
          case 5: {
            // The volume is the next item in turn, item 7 binding into item 0; one copy moves from
            // the issue to it.
            const size_t volume = (n + 1) % items.size();
            if (stock[n] > onLoan[n]) {
              documents.push_back({2, n, volume, date, 1});
              --stock[n];
              ++stock[volume];
              ++moved[CompositeTable::Withdrawals];
              ++items[volume].movementsOnDay[day][CompositeTable::Additions];
            }
            break;
          }
        }
      }
      // Taken after the day's six events, so index d holds the figures at the close of day d.
      for (size_t n = 0; n < items.size(); ++n) {
        items[n].stockAfterDay[static_cast<size_t>(day)] = stock[n];
        items[n].loansAfterDay[static_cast<size_t>(day)] = onLoan[n];
      }
    }
    for (size_t n = 0; n < items.size(); ++n)
      items[n].id = addItem(database, tables, items[n].barCode, QStringLiteral("一楼"), stock[n], onLoan[n]);
    int bindingId = 0;
    // Documents go in the order they happened; binding ids count up from 1 so each header is
    // distinct.
    for (const Document& document : documents) {
      if (document.kind == 0)
        addAccession(database, tables, items[document.item].barCode, document.on, document.copies);
      if (document.kind == 1)
        addWithdrawal(database, tables, items[document.item].id, document.on, document.copies);
      if (document.kind == 2)
        addBinding(database, ++bindingId, items[document.other].barCode, document.on, document.copies,
                   {items[document.item].id});
    }
    for (const Loan& loan : loans)
      addLoan(database, tables, items[loan.item].id, loan.lent, loan.state, loan.closed);

    // Day 0 holds the first accessions: periods start after it.
    for (const auto& [first, last] : {std::pair{1, 59}, {5, 5}, {10, 30}, {31, 40}, {20, 12}, {45, 59}}) {
      const StatisticsPeriod period{kHistoryStart.addDays(first), kHistoryStart.addDays(last)};
      const CompositeTable table = run(database, tables, period);
      // All items share one class and the barcodes R0 to R7 sort in the order they were made, so
      // row n is item n.
      QCOMPARE(table.rowCount(), static_cast<int>(items.size()));
      for (int row = 0; row < table.rowCount(); ++row) {
        const ItemHistory& item = items[static_cast<size_t>(row)];
        QCOMPARE(table.text(row, CompositeTable::BarCode), item.barCode);
        Figures expected{};
        // Opening figures are those at the close of the day before the first day.
        expected[CompositeTable::OpeningStock] = item.stockAfterDay[static_cast<size_t>(first - 1)];
        expected[CompositeTable::OpeningLoans] = item.loansAfterDay[static_cast<size_t>(first - 1)];
        // For a reversed period this gives first - 1, but the branch below sets both ends to the
        // close of the last day, as periodBoundaries expects.
        const int closingDay = std::max(first - 1, last);
        expected[CompositeTable::ClosingStock] = item.stockAfterDay[static_cast<size_t>(closingDay)];
        expected[CompositeTable::ClosingLoans] = item.loansAfterDay[static_cast<size_t>(closingDay)];
        if (last < first) {
          expected[CompositeTable::OpeningStock] = expected[CompositeTable::ClosingStock] =
              item.stockAfterDay[static_cast<size_t>(last)];
          expected[CompositeTable::OpeningLoans] = expected[CompositeTable::ClosingLoans] =
              item.loansAfterDay[static_cast<size_t>(last)];
        }
        // Only movements on days from first to last are summed, so a reversed period has none.
        for (const auto& [day, moved] : item.movementsOnDay)
          if (day >= first && day <= last)
            for (int f : {CompositeTable::Additions, CompositeTable::Losses, CompositeTable::Withdrawals,
                          CompositeTable::Loans, CompositeTable::Returns})
              expected[static_cast<size_t>(f)] += moved[static_cast<size_t>(f)];
        QCOMPARE(describe(figuresOf(table, row)), describe(expected));
      }
    }
  }

  // The date boxes: a start that is not a date is named first, in each action's own words.
  void periodTexts_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("purpose");
    QTest::addColumn<QString>("message");
    // The start is checked first, so with both dates bad only the start is named.
    QTest::newRow("query bad start") << "2024/13/01"
                                     << "2024/13/02" << 0 << "起始日期格式错误";
    QTest::newRow("query bad end") << "2024/5/1"
                                   << "x" << 0 << "终止日期格式错误";
    QTest::newRow("print bad start") << "2024/13/01"
                                     << "" << 1 << "开始日期格式错误";
    // A start written with dashes is read, and an end naming a day the month does not have gets
    // the end message.
    QTest::newRow("print bad end") << "2024-05-01"
                                   << "2024-02-30" << 1 << "截止日期格式错误";
    // Slash and dash forms, with or without leading zeros, both read.
    QTest::newRow("good") << "2024/5/1"
                          << "2024-05-31" << 0 << "";
  }
  void periodTexts() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, purpose);
    QFETCH(QString, message);
    QString shown;
    const auto period = StatisticsPeriod::read(
        start, end, purpose == 0 ? StatisticsPeriod::Purpose::Query : StatisticsPeriod::Purpose::Print,
        shown);
    QCOMPARE(shown, message);
    QCOMPARE(period.has_value(), message.isEmpty());
    // Only a period read without a message exists, and its text pads both dates with zeros.
    if (period) QCOMPARE(period->text(), QStringLiteral("2024年05月01日 至 2024年05月31日"));
  }

  void previousMonth() {
    // From January, the previous month is December of the year before.
    QCOMPARE(StatisticsPeriod::previousMonth(QDate(2024, 1, 15)),
             (StatisticsPeriod{QDate(2023, 12, 1), QDate(2023, 12, 31)}));
    // From the first of March it is February, with its 29 days in a leap year.
    QCOMPARE(StatisticsPeriod::previousMonth(QDate(2024, 3, 1)),
             (StatisticsPeriod{QDate(2024, 2, 1), QDate(2024, 2, 29)}));
  }
};

QTEST_GUILESS_MAIN(TestCompositeStatement)
#include "tst_compositestatement.moc"
