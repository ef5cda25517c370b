/*
 * Inserts the rows the lending desk tests need and reads single values back for their checks. The
 * rows are reader categories, readers, archive items, loans and reservations. Each insert is one
 * INSERT ... RETURNING statement whose new id is read with scalar(), so a test chains the ids: a
 * category first, then readers pointing at it, then items, then loans or reservations pointing at
 * an item and a reader. The item, loan and reservation helpers take a LendingDeskKind and put its
 * table and column names into the SQL text with QString::arg, so one helper serves both desks. All
 * values go in as bound parameters.
 */
#include "DeskFixture.h"

#include <QTest>

#include "platform/db/Query.h"

using db::Query;

namespace deskfixture {

// Rows are tagged engine:kind, so each test using this gets four rows. The kind values 0 and 1 are
// the ones kindOf maps to a desk.
void addKindRows() {
  QTest::addColumn<int>("kind");
  forEachEngine([](const char* engine) {
    QTest::addRow("%s:book", engine) << 0;
    QTest::addRow("%s:periodical", engine) << 1;
  });
}

// Any value other than 0 gives the periodical desk, not only 1.
const circulation::LendingDeskKind& kindOf(int kind) {
  return kind == 0 ? circulation::bookLending() : circulation::periodicalLending();
}

int addCategory(const db::Database& database, const QVariant& days, const QVariant& items,
                const QVariant& renewals) {
  // Every category gets the same fixed Name, so categories differ only by the returned ID.
  Query query(database,
              QStringLiteral("INSERT INTO ReaderType (Name, TSTS, TSSL, TSXJCS, QKTS, QKSL, QKXJCS) "
                             "VALUES ('测试', :a, :b, :c, :d, :e, :f) RETURNING ID"));
  // The same three values fill both triples of columns, so one category sets the same rules for
  // both desk kinds. A none() argument binds a typed null and leaves that rule null.
  query.bind(QStringLiteral(":a"), days)
      .bind(QStringLiteral(":b"), items)
      .bind(QStringLiteral(":c"), renewals);
  query.bind(QStringLiteral(":d"), days)
      .bind(QStringLiteral(":e"), items)
      .bind(QStringLiteral(":f"), renewals);
  return query.scalar().toInt();
}

int addReader(const db::Database& database, const QString& code, const QString& barCode,
              const QVariant& typeId, const QVariant& state) {
  // Name and both TSCS and QKCS are fixed, so every reader gets 2 in each; normalReader checks
  // TSCS against this.
  Query query(database, QStringLiteral("INSERT INTO Readers (Code, BarCode, Name, TypeId, State, TSCS, QKCS) "
                                       "VALUES (:code, :bar, '读者', :type, :state, 2, 2) RETURNING ID"));
  query.bind(QStringLiteral(":code"), code)
      .bind(QStringLiteral(":bar"), barCode)
      .bind(QStringLiteral(":type"), typeId)
      .bind(QStringLiteral(":state"), state);
  return query.scalar().toInt();
}

int addItem(const db::Database& database, const circulation::LendingDeskKind& kind, const QString& code,
            const QString& barCode, const QVariant& copiesHeld, int copiesLent, int copiesReserved) {
  // The two extra columns are added only for a kind with issue columns, and the item test then
  // expects year 2024 and issue 3. For the other kind both strings are empty, so %2 and %3 vanish
  // from the statement.
  const QString issue = kind.hasIssueColumns ? QStringLiteral(", QKND, QKQH") : QString();
  const QString issueValues = kind.hasIssueColumns ? QStringLiteral(", '2024', '3'") : QString();
  Query query(database, QStringLiteral("INSERT INTO %1 (Code, BarCode, Name, KCZL, JYSL, YYSL%2) "
                                       "VALUES (:code, :bar, :name, :held, :lent, :reserved%3) RETURNING ID")
                            .arg(kind.archiveTable, issue, issueValues));
  // The name is a fixed prefix plus the code; for example, code CODE-9 gives the name the item
  // test compares. copiesHeld is a QVariant so none() can leave it null, while the lent and
  // reserved counts are always bound as ints.
  query.bind(QStringLiteral(":code"), code)
      .bind(QStringLiteral(":bar"), barCode)
      .bind(QStringLiteral(":name"), QStringLiteral("书名") + code)
      .bind(QStringLiteral(":held"), copiesHeld)
      .bind(QStringLiteral(":lent"), copiesLent)
      .bind(QStringLiteral(":reserved"), copiesReserved);
  return query.scalar().toInt();
}

int addLoan(const db::Database& database, const circulation::LendingDeskKind& kind, int itemId, int readerId,
            const QDate& due, int state, const QVariant& renewals) {
  // The loan table points at its item through a column whose name depends on the kind, so that
  // column name goes into the SQL text as well.
  Query query(database,
              QStringLiteral("INSERT INTO %1 (Code, JYRQ, JYJBR, %2, ReaderId, JYYJ, YHRQ, YQCS, STATE) "
                             "VALUES ('L', :lent, 'x', :item, :reader, 0, :due, :renewals, :state) "
                             "RETURNING Id")
                  .arg(kind.loanTable, kind.itemColumn));
  // The loan date is set 30 days before the due date; for example, due 2024-03-05 gives a loan
  // date of 2024-02-04. With the default none() for renewals, YQCS stays null.
  query.bind(QStringLiteral(":lent"), due.addDays(-30))
      .bind(QStringLiteral(":item"), itemId)
      .bind(QStringLiteral(":reader"), readerId)
      .bind(QStringLiteral(":due"), due)
      .bind(QStringLiteral(":renewals"), renewals)
      .bind(QStringLiteral(":state"), state);
  return query.scalar().toInt();
}

int addReservation(const db::Database& database, const circulation::LendingDeskKind& kind, int itemId,
                   int readerId, int state) {
  Query query(database, QStringLiteral("INSERT INTO %1 (Code, YYRQ, YYJBR, %2, ReaderId, JYRQ, State) "
                                       "VALUES ('Y', :reserved, 'x', :item, :reader, :planned, :state) "
                                       "RETURNING Id")
                            .arg(kind.reservationTable, kind.itemColumn));
  // The dates are fixed around kToday: reserved one day before (2024-03-04) and planned five days
  // after (2024-03-10).
  query.bind(QStringLiteral(":reserved"), kToday.addDays(-1))
      .bind(QStringLiteral(":item"), itemId)
      .bind(QStringLiteral(":reader"), readerId)
      .bind(QStringLiteral(":planned"), kToday.addDays(5))
      .bind(QStringLiteral(":state"), state);
  return query.scalar().toInt();
}

int counter(const db::Database& database, const circulation::LendingDeskKind& kind, int itemId,
            const QString& column) {
  // column goes into the SQL text unbound, so callers must pass an actual column name of the
  // kind's archive table.
  Query query(database, QStringLiteral("SELECT %1 FROM %2 WHERE ID = :id").arg(column, kind.archiveTable));
  const QVariant value = query.bind(QStringLiteral(":id"), itemId).scalar();
  return value.isNull() ? -1 : value.toInt();
}

// The statement must contain :v. Callers with nothing to bind pass 0 and place the placeholder in
// a term that changes nothing, such as :v <> 0.
int countRows(const db::Database& database, const QString& statement, const QVariant& value) {
  Query query(database, statement);
  return query.bind(QStringLiteral(":v"), value).scalar().toInt();
}

QVariant loanValue(const db::Database& database, const circulation::LendingDeskKind& kind, int loanId,
                   const QString& column) {
  // Returns the raw QVariant so a test can check for null as well as for a value.
  Query query(database, QStringLiteral("SELECT %1 FROM %2 WHERE Id = :id").arg(column, kind.loanTable));
  return query.bind(QStringLiteral(":id"), loanId).scalar();
}

}  // namespace deskfixture
