#include "admin/cleanup/DataCleanup.h"

#include <QList>
#include <QString>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace admin {

namespace {

// A table of the history and the rows of it that go.
struct HistoryTable {
  QString table;
  QString dateColumn;
  QString alsoRequired;  // a further condition; empty: none
};

// In the order they are deleted: the details of binding vouchers go right before the vouchers.
const QList<HistoryTable>& historyTables() {
  static const QList<HistoryTable> tables{
      {QStringLiteral("JYZGS"), QStringLiteral("GSRQ"), {}},
      {QStringLiteral("JYZYQ"), QStringLiteral("BLRQ"), {}},
      {QStringLiteral("JYZBZ"), QStringLiteral("BLRQ"), {}},
      {QStringLiteral("JYZZT"), QStringLiteral("ZTRQ"), {}},
      {QStringLiteral("JYZZX"), QStringLiteral("BLRQ"), {}},
      {QStringLiteral("TSDG"), QStringLiteral("DGRQ"), {}},
      {QStringLiteral("TSRK"), QStringLiteral("RKRQ"), {}},
      {QStringLiteral("TSZX"), QStringLiteral("ZXRQ"), {}},
      {QStringLiteral("QKDG"), QStringLiteral("DGRQ"), {}},
      {QStringLiteral("QKRK"), QStringLiteral("RKRQ"), {}},
      {QStringLiteral("QKZX"), QStringLiteral("ZXRQ"), {}},
      // Returned, lost or found; a loan still out stays.
      {QStringLiteral("TSJYJL"), QStringLiteral("GHRQ"), QStringLiteral("STATE > 1")},
      // An open reservation stays: its item still counts it. One with no state is not open.
      {QStringLiteral("TSYYJL"), QStringLiteral("YYRQ"), QStringLiteral("coalesce(State, -1) <> 0")},
      {QStringLiteral("QKJYJL"), QStringLiteral("GHRQ"), QStringLiteral("STATE > 1")},
      {QStringLiteral("QKYYJL"), QStringLiteral("YYRQ"), QStringLiteral("coalesce(State, -1) <> 0")},
  };
  return tables;
}

const QStringList& demonstrationTables() {
  static const QStringList tables{
      QStringLiteral("BookCase"), QStringLiteral("Readers"), QStringLiteral("JYZGS"),
      QStringLiteral("JYZYQ"),    QStringLiteral("JYZBZ"),   QStringLiteral("JYZZT"),
      QStringLiteral("JYZZX"),    QStringLiteral("TSDA"),    QStringLiteral("TSDG"),
      QStringLiteral("TSRK"),     QStringLiteral("TSZX"),    QStringLiteral("QKDA"),
      QStringLiteral("QKDG"),     QStringLiteral("QKRK"),    QStringLiteral("QKZX"),
      QStringLiteral("TSJYJL"),   QStringLiteral("TSYYJL"),  QStringLiteral("QKJYJL"),
      QStringLiteral("QKYYJL"),   QStringLiteral("GKHD"),    QStringLiteral("GKHDMX")};
  return tables;
}

// SQLite: every page the deletes change stays in memory until the commit (pages are taken only
// as needed). With the usual cache it writes changed pages out to the log again and again,
// which made a cleanup of years of loans eight times slower.
class RoomForChangedPages {
 public:
  explicit RoomForChangedPages(const db::Database& database) : database_(database) {
    if (!database_.isPostgres()) database_.execute(QStringLiteral("PRAGMA cache_size = -1048576"));
  }
  ~RoomForChangedPages() { database_.setLargePageCache(true); }
  RoomForChangedPages(const RoomForChangedPages&) = delete;
  RoomForChangedPages& operator=(const RoomForChangedPages&) = delete;

 private:
  db::Database database_;
};

// Dated before the cut-off, a record without a date counting as made today. Written without a
// function around the column, so that the engine can use the column's index.
QString datedBefore(const QString& column, bool undatedToo) {
  return undatedToo ? QStringLiteral("(%1 < :cutoff OR %1 IS NULL)").arg(column)
                    : QStringLiteral("%1 < :cutoff").arg(column);
}

}  // namespace

int DataCleanup::historySteps() {
  return int(historyTables().size()) + 2;
}

int DataCleanup::demonstrationSteps() {
  return int(demonstrationTables().size()) + 1;
}

bool DataCleanup::clearHistory(const db::Database& database, const QDate& cutoff, const QDate& today,
                               const Progress& progress) {
  if (!cutoff.isValid()) return false;
  const bool undatedToo = today < cutoff;
  int done = 0;
  const auto step = [&](const QString& statement) {
    db::Query(database, statement).bind(QStringLiteral(":cutoff"), cutoff).exec();
    if (progress) progress(++done);
  };
  const RoomForChangedPages room(database);
  db::Transaction transaction(database);
  for (const HistoryTable& t : historyTables()) {
    QString condition = datedBefore(t.dateColumn, undatedToo);
    if (!t.alsoRequired.isEmpty()) condition = t.alsoRequired + QStringLiteral(" AND ") + condition;
    step(QStringLiteral("DELETE FROM %1 WHERE %2").arg(t.table, condition));
  }
  const QString postedBindingBefore =
      QStringLiteral("State = 1 AND ") + datedBefore(QStringLiteral("RKRQ"), undatedToo);
  step(QStringLiteral("DELETE FROM GKHDMX WHERE DJID IN (SELECT ID FROM GKHD WHERE %1)")
           .arg(postedBindingBefore));
  step(QStringLiteral("DELETE FROM GKHD WHERE ") + postedBindingBefore);
  transaction.commit();
  return true;
}

void DataCleanup::clearDemonstrationData(const db::Database& database, const Progress& progress) {
  int done = 0;
  const RoomForChangedPages room(database);
  db::Transaction transaction(database);
  db::Query(database, QStringLiteral("UPDATE XTCS SET CSSZ = '0' WHERE CSBH = 5")).exec();
  if (progress) progress(++done);
  for (const QString& table : demonstrationTables()) {
    db::Query(database, QStringLiteral("DELETE FROM ") + table).exec();
    if (progress) progress(++done);
  }
  transaction.commit();
}

}  // namespace admin
