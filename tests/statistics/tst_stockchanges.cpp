#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>
#include <map>
#include <optional>
#include <tuple>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "statistics/stockchanges/DecreaseStatement.h"
#include "statistics/stockchanges/IncreaseStatement.h"
#include "statistics/workload/WorkloadStatement.h"
#include "support/TestDatabase.h"

using statistics::LocationChoice;
using statistics::RowSet;
using statistics::StatisticsPeriod;

namespace {

// The period cuts through a history of three months; its first and last days and the days
// around them always see work.
const StatisticsPeriod kMay{QDate(2024, 5, 1), QDate(2024, 5, 31)};
const QDate kFirstDay(2024, 4, 1);
constexpr int kDays = 91;

bool inPeriod(const QDate& day) {
  return day >= kMay.start && day <= kMay.end;
}

// The tables an item kind moves through.
struct ItemKind {
  const statistics::StockChangeKind& statement;
  QString archive, price, accessions, accessionPrice, withdrawals, withdrawnItem, loans, loanedItem;
  bool periodical;
};

const ItemKind& itemKind(bool periodical) {
  static const ItemKind books{statistics::bookStockChanges(),
                              "TSDA",
                              "TSJG",
                              "TSRK",
                              "TSJG",
                              "TSZX",
                              "TSId",
                              "TSJYJL",
                              "TSID",
                              false};
  static const ItemKind periodicals{statistics::periodicalStockChanges(),
                                    "QKDA",
                                    "QKJG",
                                    "QKRK",
                                    "QKJG",
                                    "QKZX",
                                    "QKId",
                                    "QKJYJL",
                                    "QKID",
                                    true};
  return periodical ? periodicals : books;
}

void addKindRows() {
  QTest::addColumn<bool>("periodical");
  for (const char* engine : {"sqlite", "postgres"}) {
    QTest::addRow("%s:books", engine) << false;
    QTest::addRow("%s:periodicals", engine) << true;
  }
}

QVariant insert(const db::Database& database, const QString& statement, const QVariantList& values) {
  db::Query query(database, statement);
  for (const QVariant& value : values) query.add(value);
  return query.scalar();
}

QVariant day(const db::Database& database, const QDate& date) {
  return db::dateParameter(database.dialect(), date);
}

// PostgreSQL names every field in lower case.
int fieldOf(const RowSet& rows, const QString& field) {
  const QStringList fields = rows.fields();
  for (int column = 0; column < fields.size(); ++column)
    if (fields[column].compare(field, Qt::CaseInsensitive) == 0) return column;
  qFatal("no field %s", qPrintable(field));
}

QVariant valueOf(const RowSet& rows, int row, const char* field) {
  return rows.value(row, fieldOf(rows, QString::fromLatin1(field)));
}

// The locations items and lines lie in: one whose name holds another's, none and the empty one.
const QList<QVariant> kLocations{QStringLiteral("一楼"), QStringLiteral("一楼东"),
                                 QVariant(QMetaType(QMetaType::QString)), QStringLiteral("二楼")};

// A random history of one item kind, and what happened in May as counted from it directly.
struct History {
  struct Item {
    int id = 0;
    QString barCode;
    QVariant location;
    double price = 0;  // 0: none stored
  };
  struct Line {
    QString barCode;
    QVariant location;
    qint64 copies = 0;
    double amount = 0;
  };
  QList<Item> items;
  QList<Line> accessions;                     // posted in May
  std::map<QString, qint64> withdrawn, lost;  // in May, by barcode

  History(const db::Database& database, const ItemKind& kind, quint32 seed) {
    QRandomGenerator random(seed);
    addClasses(database);
    for (int n = 0; n < 8; ++n) addItem(database, kind, n, random);
    for (int event = 0; event < 160; ++event) {
      // Every fifth event on a day at an edge of the period.
      const QList<QDate> edges{kMay.start.addDays(-1), kMay.start, kMay.end, kMay.end.addDays(1)};
      const QDate on = event % 5 == 0 ? edges[(event / 5) % 4] : kFirstDay.addDays(random.bounded(kDays));
      const Item& item = items[random.bounded(int(items.size()))];
      switch (random.bounded(kind.periodical ? 4 : 3)) {
        case 0:
          addAccession(database, kind, item, on, random);
          break;
        case 1:
          addWithdrawal(database, kind, item, on, random);
          break;
        case 2:
          addLoan(database, kind, item, on, random);
          break;
        case 3:
          addBinding(database, on, random, event);
          break;
      }
    }
  }

  void addClasses(const db::Database& database) {
    insert(database, "INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES (?, ?, ?, ?)",
           {"01", "", "A", "文学"});
  }

  // Items 0..7: the first has no class, the second a class that is gone.
  void addItem(const db::Database& database, const ItemKind& kind, int n, QRandomGenerator& random) {
    Item item;
    item.barCode = QStringLiteral("B%1").arg(n);
    item.location = kLocations[n % kLocations.size()];
    item.price = n % 3 == 2 ? 0 : 5 + random.bounded(200) / 10.0;
    const QVariant price = item.price > 0 ? QVariant(item.price) : QVariant(QMetaType(QMetaType::Double));
    if (kind.periodical)
      item.id = insert(database,
                       "INSERT INTO QKDA (Code, BarCode, Name, TypeName, CFWZ, QKJG, QKND, QKQH, KCZL) "
                       "VALUES (?, ?, ?, ?, ?, ?, '2024', ?, 5) RETURNING ID",
                       {"C" + item.barCode, item.barCode, "名" + item.barCode,
                        n == 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant("[A]文学"), item.location,
                        price, QString::number(n)})
                    .toInt();
    else
      item.id = insert(database,
                       "INSERT INTO TSDA (Code, BarCode, Name, TypeId, TypeCode, CFWZ, TSJG, KCZL) "
                       "VALUES (?, ?, ?, ?, '01', ?, ?, 5) RETURNING ID",
                       {"C" + item.barCode, item.barCode, "名" + item.barCode,
                        n == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(n == 1 ? 99 : 1),
                        item.location, price})
                    .toInt();
    items.append(item);
  }

  // A line of its own location and price, now and then without either, or without a quantity.
  void addAccession(const db::Database& database, const ItemKind& kind, const Item& item, const QDate& on,
                    QRandomGenerator& random) {
    const bool posted = random.bounded(5) > 0;
    const QVariant location = kLocations[random.bounded(int(kLocations.size()))];
    const bool noCopies = random.bounded(8) == 0, noPrice = random.bounded(6) == 0;
    const qint64 copies = noCopies ? 0 : 1 + random.bounded(4);
    const double price = noPrice ? 0 : 1 + random.bounded(500) / 10.0;
    insert(database,
           QStringLiteral("INSERT INTO %1 (Code, BarCode, Name, CFWZ, RKSL, %2, RKRQ, STATE) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
               .arg(kind.accessions, kind.accessionPrice),
           {"C" + item.barCode, item.barCode, "名" + item.barCode, location,
            noCopies ? QVariant(QMetaType(QMetaType::Int)) : QVariant(copies),
            noPrice ? QVariant(QMetaType(QMetaType::Double)) : QVariant(price), day(database, on),
            posted ? 1 : 0});
    if (posted && inPeriod(on)) accessions.append({item.barCode, location, copies, price * double(copies)});
  }

  void addWithdrawal(const db::Database& database, const ItemKind& kind, const Item& item, const QDate& on,
                     QRandomGenerator& random) {
    const bool posted = random.bounded(5) > 0;
    const qint64 copies = 1 + random.bounded(3);
    insert(database,
           QStringLiteral("INSERT INTO %1 (%2, ZXSL, ZXRQ, STATE) VALUES (?, ?, ?, ?)")
               .arg(kind.withdrawals, kind.withdrawnItem),
           {item.id, copies, day(database, on), posted ? 1 : 0});
    if (posted && inPeriod(on)) withdrawn[item.barCode] += copies;
  }

  // Lent on `on`: still out, returned, lost or found after loss some days later.
  void addLoan(const db::Database& database, const ItemKind& kind, const Item& item, const QDate& on,
               QRandomGenerator& random) {
    const int state = int(random.bounded(5));
    const QDate closed = on.addDays(random.bounded(3));
    insert(
        database,
        QStringLiteral("INSERT INTO %1 (Code, %2, ReaderId, JYRQ, GHRQ, STATE) VALUES ('L', ?, 1, ?, ?, ?)")
            .arg(kind.loans, kind.loanedItem),
        {item.id, day(database, on.addDays(-3)), day(database, state >= 2 ? closed : QDate()), state});
    if (state == 3 && inPeriod(closed)) lost[item.barCode] += 1;
  }

  // Binds two issues into a volume: a withdrawal of each bound issue, no increase.
  void addBinding(const db::Database& database, const QDate& on, QRandomGenerator& random, int id) {
    const bool posted = random.bounded(4) > 0;
    const qint64 copies = 1 + random.bounded(2);
    insert(database, "INSERT INTO GKHD (Id, BarCode, CFWZ, RKSL, RKRQ, STATE) VALUES (?, ?, '一楼', ?, ?, ?)",
           {id, QStringLiteral("V%1").arg(id), copies, day(database, on), posted ? 1 : 0});
    const int first = int(random.bounded(int(items.size()))), second = (first + 3) % int(items.size());
    for (int issue : {first, second}) {
      insert(database, "INSERT INTO GKHDMX (DJID, Qkid) VALUES (?, ?)", {id, items[issue].id});
      if (posted && inPeriod(on)) withdrawn[items[issue].barCode] += copies;
    }
  }

  double priceOf(const QString& barCode) const {
    for (const Item& item : items)
      if (item.barCode == barCode) return item.price;
    return 0;
  }
};

using IncreaseLine = std::tuple<QString, qint64, qint64>;  // barcode, copies, amount in cents

QList<IncreaseLine> increaseLines(const RowSet& rows) {
  QList<IncreaseLine> lines;
  for (int row = 0; row < rows.rowCount(); ++row)
    lines.append({valueOf(rows, row, "BarCode").toString(), valueOf(rows, row, "sl").toLongLong(),
                  qRound64(valueOf(rows, row, "je").toDouble() * 100)});
  std::sort(lines.begin(), lines.end());
  return lines;
}

bool matches(const QVariant& location, const LocationChoice& choice) {
  switch (choice.kind) {
    case LocationChoice::Kind::Every:
      return true;
    case LocationChoice::Kind::Listed:
      return !location.isNull() && location.toString() == choice.text;
    case LocationChoice::Kind::Typed:
      return !location.isNull() && location.toString().contains(choice.text);
  }
  return false;
}

}  // namespace

class TestStockChanges : public QObject {
  Q_OBJECT

 private slots:
  // The posted lines of the period in the chosen place, both edge days in: every location
  // (lines without one too), one location of the list (not the one whose name holds it), or a
  // typed text (every location holding it). Bindings and unposted lines never count.
  void increaseCountsThePostedLines_data() { addKindRows(); }
  void increaseCountsThePostedLines() {
    QFETCH(bool, periodical);
    LIBRARY_TEST_DATABASE(fixture);
    const ItemKind& kind = itemKind(periodical);
    const History history(fixture.database(), kind, periodical ? 11 : 5);
    const statistics::IncreaseStatement statement(fixture.database(), kind.statement);
    for (const LocationChoice& choice :
         {LocationChoice{}, LocationChoice{LocationChoice::Kind::Listed, QStringLiteral("一楼")},
          LocationChoice{LocationChoice::Kind::Typed, QStringLiteral("一楼")}}) {
      QList<IncreaseLine> expected;
      for (const History::Line& line : history.accessions)
        if (matches(line.location, choice))
          expected.append({line.barCode, line.copies, qRound64(line.amount * 100)});
      std::sort(expected.begin(), expected.end());
      RowSet rows;
      QVERIFY(statement.run(kMay, choice, rows));
      QCOMPARE(increaseLines(rows), expected);
    }
    QVERIFY(history.accessions.size() > 5);
  }

  // Rows in location order, lines without a location first, then by barcode; an amount is the
  // price times the copies as the operator reads it.
  void increaseRowsAndAmounts_data() { testsupport::addEngineRows(); }
  void increaseRowsAndAmounts() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const auto line = [&](const QVariant& location, const QString& barCode, const QDate& on, int state) {
      insert(database,
             "INSERT INTO TSRK (BarCode, Name, CFWZ, RKSL, TSJG, RKRQ, STATE) VALUES (?, '书', ?, 3, 12.3, "
             "?, ?)",
             {barCode, location, day(database, on), state});
    };
    line(QStringLiteral("二楼"), QStringLiteral("B2"), QDate(2024, 5, 10), 1);
    line(QStringLiteral("一楼"), QStringLiteral("B3"), QDate(2024, 5, 10), 1);
    line(QStringLiteral("一楼"), QStringLiteral("B1"), QDate(2024, 5, 10), 1);
    line(QVariant(QMetaType(QMetaType::QString)), QStringLiteral("B9"), QDate(2024, 5, 10), 1);
    line(QStringLiteral("一楼"), QStringLiteral("B0"), QDate(2024, 5, 10), 0);
    RowSet rows;
    QVERIFY(statistics::IncreaseStatement(database, statistics::bookStockChanges()).run(kMay, {}, rows));
    QStringList order;
    for (int row = 0; row < rows.rowCount(); ++row) order.append(valueOf(rows, row, "BarCode").toString());
    QCOMPARE(order, (QStringList{"B9", "B1", "B3", "B2"}));
    QCOMPARE(QString::number(valueOf(rows, 0, "je").toDouble(), 'g', 15), QStringLiteral("36.9"));
  }

  // The items withdrawn (bindings too, for issues) or lost in the period, both edge days in,
  // with their amounts at the item's price; items without a class, or whose class is gone, are
  // listed too; unposted withdrawals never count.
  void decreaseCountsWithdrawalsAndLosses_data() { addKindRows(); }
  void decreaseCountsWithdrawalsAndLosses() {
    QFETCH(bool, periodical);
    LIBRARY_TEST_DATABASE(fixture);
    const ItemKind& kind = itemKind(periodical);
    const History history(fixture.database(), kind, periodical ? 3 : 8);
    RowSet rows;
    QVERIFY(statistics::DecreaseStatement(fixture.database(), kind.statement).run(kMay, rows));
    using Figures = std::tuple<qint64, qint64, qint64, qint64>;  // withdrawn, lost, their amounts in cents
    std::map<QString, Figures> expected, found;
    for (const History::Item& item : history.items) {
      const qint64 withdrawn = history.withdrawn.count(item.barCode) ? history.withdrawn.at(item.barCode) : 0;
      const qint64 lost = history.lost.count(item.barCode) ? history.lost.at(item.barCode) : 0;
      if (withdrawn > 0 || lost > 0)
        expected[item.barCode] = {withdrawn, lost, qRound64(double(withdrawn) * item.price * 100),
                                  qRound64(double(lost) * item.price * 100)};
    }
    for (int row = 0; row < rows.rowCount(); ++row)
      found[valueOf(rows, row, "BarCode").toString()] = {
          valueOf(rows, row, "zxsl").toLongLong(), valueOf(rows, row, "dssl").toLongLong(),
          qRound64(valueOf(rows, row, "zxje").toDouble() * 100),
          qRound64(valueOf(rows, row, "dsje").toDouble() * 100)};
    QCOMPARE(found, expected);
    QCOMPARE(rows.rowCount(), int(expected.size()));
    // The items without a class, or with one that is gone, took part.
    QVERIFY(expected.count(QStringLiteral("B0")) + expected.count(QStringLiteral("B1")) > 0);
  }

  // The work of every operator in the period, both edge days in, counted from the rows
  // directly; an operator without work of a kind has an empty figure, not 0.
  void workloadCountsEachOperatorsWork_data() { testsupport::addEngineRows(); }
  void workloadCountsEachOperatorsWork() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const QStringList operators{QStringLiteral("系统管理员"), QStringLiteral("张三"), QStringLiteral("李四"),
                                QStringLiteral("王五")};
    for (int id = 2; id <= 4; ++id)
      insert(database, "INSERT INTO CZRYB (Id, Code, Name) VALUES (?, ?, ?)",
             {id, QStringLiteral("op%1").arg(id), operators[id - 1]});
    // Work kinds in the order of the figures: table, operator and day columns, quantity column.
    struct Work {
      const char* table;
      const char* who;
      const char* when;
      const char* quantity;  // null: the rows are counted
    };
    const QList<Work> work{{"TSRK", "JSRM", "RKRQ", "RKSL"},     {"TSZX", "JSRM", "ZXRQ", "ZXSL"},
                           {"QKRK", "JSRM", "RKRQ", "RKSL"},     {"QKZX", "JSRM", "ZXRQ", "ZXSL"},
                           {"GKHD", "JSRM", "RKRQ", "RKSL"},     {"TSJYJL", "JYJBR", "JYRQ", nullptr},
                           {"TSJYJL", "GHJBR", "GHRQ", nullptr}, {"TSJYJL", "YQJBR", "YQRQ", nullptr},
                           {"TSYYJL", "YYJBR", "YYRQ", nullptr}, {"QKJYJL", "JYJBR", "JYRQ", nullptr},
                           {"QKJYJL", "GHJBR", "GHRQ", nullptr}, {"QKJYJL", "YQJBR", "YQRQ", nullptr},
                           {"QKYYJL", "YYJBR", "YYRQ", nullptr}, {"Readers", "BZRY", "BZRQ", nullptr},
                           {"JYZGS", "GSJBR", "GSRQ", nullptr},  {"JYZBZ", "JSRM", "BLRQ", nullptr}};
    // expected[operator][figure]; absent: no work of that kind.
    std::map<QString, std::map<int, qint64>> expected;
    QRandomGenerator random(29);
    int bindingId = 1;
    for (int n = 0; n < 300; ++n) {
      const int figure = int(random.bounded(int(work.size())));
      const Work& kind = work[figure];
      // The last operator never works; someone unknown sometimes does.
      const QString who = random.bounded(10) == 0 ? QStringLiteral("某人") : operators[random.bounded(3)];
      const QList<QDate> edges{kMay.start.addDays(-1), kMay.start, kMay.end, kMay.end.addDays(1)};
      const QDate on = n % 4 == 0 ? edges[(n / 4) % 4] : kFirstDay.addDays(random.bounded(kDays));
      const qint64 quantity = kind.quantity ? 1 + random.bounded(5) : 1;
      // Documents count posted or not; loans, reservations and cards in any state.
      const QString table = QString::fromLatin1(kind.table), whoColumn = QString::fromLatin1(kind.who),
                    dayColumn = QString::fromLatin1(kind.when);
      QVariantList values{who, day(database, on)};
      QString statement =
          QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(table, whoColumn, dayColumn);
      if (kind.quantity) {
        const bool binding = table == QLatin1String("GKHD");
        statement = QStringLiteral("INSERT INTO %1 (%2%3, %4, %5, STATE) VALUES (%6?, ?, ?, ?)")
                        .arg(table, binding ? QStringLiteral("Id, ") : QString(), whoColumn, dayColumn,
                             QString::fromLatin1(kind.quantity), binding ? QStringLiteral("?, ") : QString());
        if (binding) values.prepend(bindingId++);
        values << quantity << int(random.bounded(2));
      }
      insert(database, statement, values);
      if (inPeriod(on)) expected[who][figure] += quantity;
    }
    RowSet rows;
    QVERIFY(statistics::WorkloadStatement(database).run(kMay, rows));
    QCOMPARE(rows.rowCount(), operators.size());
    const QStringList figures = statistics::WorkloadStatement::figureFields();
    for (int row = 0; row < rows.rowCount(); ++row) {
      const QString name = valueOf(rows, row, "name").toString();
      QCOMPARE(name, operators[row]);
      for (int figure = 0; figure < figures.size(); ++figure) {
        const QVariant value = rows.value(row, fieldOf(rows, figures[figure]));
        const auto& mine = expected[name];
        if (!mine.count(figure)) {
          QVERIFY2(value.isNull(), qPrintable(name + QLatin1Char(' ') + figures[figure]));
          continue;
        }
        QCOMPARE(value.toLongLong(), mine.at(figure));
      }
    }
  }

  // One loan lent, renewed twice and returned in the period counts once in each, the renewal
  // under the last renewer; a loss counts as a return of whoever recorded it. An operator's
  // name with a blank after it is the name the desks wrote without it.
  void workloadOfOneLoan_data() { testsupport::addEngineRows(); }
  void workloadOfOneLoan() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    insert(database, "INSERT INTO CZRYB (Id, Code, Name) VALUES (2, 'op2', '张三 ')", {});
    insert(database,
           "INSERT INTO TSJYJL (Code, TSID, ReaderId, JYRQ, JYJBR, YQRQ, YQJBR, YQCS, GHRQ, GHJBR, STATE) "
           "VALUES ('L1', 1, 1, ?, '系统管理员', ?, '张三', 2, ?, '系统管理员', 2)",
           {day(database, kMay.start), day(database, QDate(2024, 5, 20)), day(database, kMay.end)});
    insert(database,
           "INSERT INTO TSJYJL (Code, TSID, ReaderId, JYRQ, JYJBR, GHRQ, GHJBR, STATE) "
           "VALUES ('L2', 1, 1, ?, '张三', ?, '张三', 3)",
           {day(database, QDate(2024, 4, 1)), day(database, QDate(2024, 5, 3))});
    RowSet rows;
    QVERIFY(statistics::WorkloadStatement(database).run(kMay, rows));
    QCOMPARE(rows.rowCount(), 2);
    QCOMPARE(valueOf(rows, 0, "tsjysl").toInt(), 1);
    QCOMPARE(valueOf(rows, 0, "tsghsl").toInt(), 1);
    QVERIFY(valueOf(rows, 0, "tsyqsl").isNull());
    QVERIFY(valueOf(rows, 1, "tsjysl").isNull());
    QCOMPARE(valueOf(rows, 1, "tsghsl").toInt(), 1);
    QCOMPARE(valueOf(rows, 1, "tsyqsl").toInt(), 1);
  }

  // Work recorded under the operator's name in other letter cases is the operator's.
  void workloadWhateverTheLetterCase_data() { testsupport::addEngineRows(); }
  void workloadWhateverTheLetterCase() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    insert(database, "INSERT INTO CZRYB (Id, Code, Name) VALUES (2, 'op2', 'Ann')", {});
    for (const char* who : {"ANN", "ann", "aNN"})
      insert(database, "INSERT INTO TSZX (JSRM, ZXRQ, ZXSL, STATE) VALUES (?, ?, 2, 1)",
             {QString::fromLatin1(who), day(database, kMay.start)});
    RowSet rows;
    QVERIFY(statistics::WorkloadStatement(database).run(kMay, rows));
    QCOMPARE(rows.rowCount(), 2);
    QCOMPARE(valueOf(rows, 1, "name").toString(), QStringLiteral("Ann"));
    QCOMPARE(valueOf(rows, 1, "tszxsl").toInt(), 6);
  }

  // A statement waiting on a table another workstation holds locked gives up by itself once
  // the time limit has passed, with the engine's words, and leaves no rows. SQLite's reads
  // never wait on a lock.
  void statementGivesUpAtTheTimeLimit_data() {
    QTest::addColumn<bool>("periodical");
    QTest::newRow("postgres:books") << false;
    QTest::newRow("postgres:periodicals") << true;
  }
  void statementGivesUpAtTheTimeLimit() {
    QFETCH(bool, periodical);
    LIBRARY_TEST_DATABASE(fixture);
    const ItemKind& kind = itemKind(periodical);
    const db::Database other = fixture.openAnother();
    std::optional<db::Transaction> holding(std::in_place, other);
    other.execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(kind.accessions));
    statistics::setStatementTimeLimitForTesting(std::chrono::milliseconds(300));
    const auto restore = qScopeGuard([] { statistics::setStatementTimeLimitForTesting({}); });
    QCOMPARE(statistics::kStatementTimeLimit, std::chrono::seconds(300));
    RowSet rows;
    QString error;
    try {
      statistics::IncreaseStatement(fixture.database(), kind.statement).run(kMay, LocationChoice(), rows);
    } catch (const db::DbError& failure) {
      error = failure.text();
    }
    QVERIFY2(error.contains(QStringLiteral("statement timeout")), qPrintable(error));
    QCOMPARE(rows.rowCount(), 0);
    holding.reset();  // rolled back, the lock let go
    // Once the lock is gone the same statement reads again.
    QVERIFY(
        statistics::IncreaseStatement(fixture.database(), kind.statement).run(kMay, LocationChoice(), rows));
  }
};

QTEST_GUILESS_MAIN(TestStockChanges)
#include "tst_stockchanges.moc"
