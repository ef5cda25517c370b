/*
 * Writes fixture rows straight into the reader, item, class and loan tables through parameterized
 * queries. insertReturningId appends RETURNING ID to an INSERT and returns the new row's id, so
 * each add function hands back an id that later rows can point at. books() and periodicals()
 * supply the table and column names that addItem and addLoan use. A book points at a class row
 * made on first use, while a periodical carries its class as text. addOverdueLoans builds one
 * scenario around day() from these pieces.
 */
#include "LoanFixture.h"

#include "platform/db/Query.h"

namespace loanfixture {

namespace {

// Values bind in order to the ? placeholders; the statement must not carry its own RETURNING
// clause, since one is appended here.
QVariant insertReturningId(const db::Database& database, const QString& statement,
                           const QVariantList& values) {
  db::Query query(database, statement + QStringLiteral(" RETURNING ID"));
  for (const QVariant& value : values) query.add(value);
  return query.scalar();
}

// The class "[code]name" of a code, its id in the book class tree made on first use.
QVariant bookClassId(const db::Database& database, const QString& code) {
  // Only code "01" gets the first name; every other code, not only "02", gets the second.
  const QString name = code == QLatin1String("01") ? QStringLiteral("文学") : QStringLiteral("历史");
  db::Query existing(database, QStringLiteral("SELECT ID FROM BookTypeDetail WHERE Code = ?"));
  // A class already made for an earlier item is found by its Code and reused, so each code gets
  // one row; a null id means it is not there yet.
  const QVariant id = existing.add(code).scalar();
  if (!id.isNull()) return id;
  // The level code is "00" plus the code, e.g. "01" gives "0001", with an empty parent; addItem
  // writes the same text into TypeCode.
  return insertReturningId(
      database,
      QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES (?, '', ?, ?)"),
      {QStringLiteral("00") + code, code, name});
}

QString periodicalClassText(const QString& code) {
  // As in bookClassId, any code but "01" gets the second text.
  return code == QLatin1String("01") ? QStringLiteral("[01]文学") : QStringLiteral("[02]历史");
}

}  // namespace

// A function-local static built on the first call, so the returned reference stays valid for the
// rest of the program; periodicals() works the same way.
const ItemTables& books() {
  static const ItemTables tables{QStringLiteral("TSDA"), QStringLiteral("TSJYJL"), QStringLiteral("TSID"),
                                 false};
  return tables;
}

const ItemTables& periodicals() {
  static const ItemTables tables{QStringLiteral("QKDA"), QStringLiteral("QKJYJL"), QStringLiteral("QKID"),
                                 true};
  return tables;
}

QDate day() {
  return QDate(2024, 6, 5);
}

int addReader(const db::Database& database, const QString& name, const QString& mobile) {
  return insertReturningId(
             database,
             QStringLiteral("INSERT INTO Readers (Code, BarCode, Name, MobileTelNo) VALUES (?, ?, ?, ?)"),
             {name, name, name, mobile})
      .toInt();
}

void removeReader(const db::Database& database, int reader) {
  db::Query(database, QStringLiteral("DELETE FROM Readers WHERE ID = ?")).add(reader).exec();
}

int addItem(const db::Database& database, const ItemTables& tables, const QString& barCode,
            const QString& classCode) {
  // A classless periodical gets a null string TypeName, not an empty one.
  if (tables.periodicals)
    return insertReturningId(
               database,
               QStringLiteral("INSERT INTO QKDA (Code, BarCode, Name, TypeName, QKND, QKQH, KCZL) "
                              "VALUES (?, ?, ?, ?, '2024', '3', 5)"),
               {barCode, barCode, QStringLiteral("名") + barCode,
                classCode.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                    : QVariant(periodicalClassText(classCode))})
        .toInt();
  // Without a class code TypeId is a null integer; otherwise the class row is found or made first
  // so its id can be stored.
  const QVariant classId =
      classCode.isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : bookClassId(database, classCode);
  return insertReturningId(database,
                           QStringLiteral("INSERT INTO TSDA (Code, BarCode, Name, TypeId, TypeCode, KCZL) "
                                          "VALUES (?, ?, ?, ?, ?, 5)"),
                           {barCode, barCode, QStringLiteral("名") + barCode, classId,
                            classCode.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                : QVariant(QStringLiteral("00") + classCode)})
      .toInt();
}

void addLoan(const db::Database& database, const ItemTables& tables, int item, int reader, int dueDaysAfter,
             int state) {
  const QDate due = day().addDays(dueDaysAfter);
  // The loan is lent 30 days before it is due and gets the code "L<item>-<dueDaysAfter>". For
  // example, item 7 due at offset -10 gets "L7--10" and was lent 40 days before the day.
  db::Query(database, QStringLiteral("INSERT INTO %1 (Code, %2, ReaderId, JYRQ, YHRQ, JYYJ, STATE) "
                                     "VALUES (?, ?, ?, ?, ?, 1.5, ?)")
                          .arg(tables.loans, tables.loanItem))
      .add(QStringLiteral("L%1-%2").arg(item).arg(dueDaysAfter))
      .add(item)
      .add(reader)
      .add(db::dateParameter(database.dialect(), due.addDays(-30)))
      .add(db::dateParameter(database.dialect(), due))
      .add(state)
      .exec();
}

// State 0 marks an open loan and 1 the renewed one. The states 2, 3 and 4 match the returned, lost
// and found loans of the header.
void addOverdueLoans(const db::Database& database, const ItemTables& tables) {
  const int known = addReader(database, QStringLiteral("张三"), QStringLiteral("13900000001"));
  const int gone = addReader(database, QStringLiteral("李四"), QStringLiteral("13900000002"));
  const int b1 = addItem(database, tables, QStringLiteral("B1"), QStringLiteral("02"));
  const int b2 = addItem(database, tables, QStringLiteral("B2"), QStringLiteral("01"));
  const int b3 = addItem(database, tables, QStringLiteral("B3"), QString());
  const int b4 = addItem(database, tables, QStringLiteral("B4"), QStringLiteral("01"));
  addLoan(database, tables, b1, known, -10, 0);
  addLoan(database, tables, b1, gone, 0, 1);
  addLoan(database, tables, b1, known, 1, 0);
  // Each closed loan is due 20 plus its state days before the day, i.e. 22, 23 and 24, so no two
  // loans of B1 share a due offset or a code.
  for (const int closed : {2, 3, 4}) addLoan(database, tables, b1, known, -20 - closed, closed);
  addLoan(database, tables, b2, known, -1, 0);
  addLoan(database, tables, b3, known, -3, 0);
  addLoan(database, tables, b4, known, 1, 0);
  // Removed last, after the renewed loan on B1 is written, so that loan keeps a reader id with no
  // Readers row.
  removeReader(database, gone);
}

}  // namespace loanfixture
