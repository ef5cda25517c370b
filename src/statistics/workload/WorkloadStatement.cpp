#include "statistics/workload/WorkloadStatement.h"

#include <QStringList>
#include <array>

#include "platform/db/Query.h"
#include "platform/db/StatementTimeLimit.h"

namespace statistics {

namespace {

// One kind of work: where it is written, by whom, on which day, and what it counts.
struct WorkCount {
  const char* field;
  const char* table;
  const char* operatorColumn;
  const char* dayColumn;
  const char* value;
};

constexpr std::array<WorkCount, 16> kWork{{
    {"tsrksl", "TSRK", "JSRM", "RKRQ", "SUM(RKSL)"},
    {"tszxsl", "TSZX", "JSRM", "ZXRQ", "SUM(ZXSL)"},
    {"qkrksl", "QKRK", "JSRM", "RKRQ", "SUM(RKSL)"},
    {"qkzxsl", "QKZX", "JSRM", "ZXRQ", "SUM(ZXSL)"},
    {"qkhdsl", "GKHD", "JSRM", "RKRQ", "SUM(RKSL)"},
    {"tsjysl", "TSJYJL", "JYJBR", "JYRQ", "COUNT(*)"},
    {"tsghsl", "TSJYJL", "GHJBR", "GHRQ", "COUNT(*)"},
    {"tsyqsl", "TSJYJL", "YQJBR", "YQRQ", "COUNT(*)"},
    {"tsyysl", "TSYYJL", "YYJBR", "YYRQ", "COUNT(*)"},
    {"qkjysl", "QKJYJL", "JYJBR", "JYRQ", "COUNT(*)"},
    {"qkghsl", "QKJYJL", "GHJBR", "GHRQ", "COUNT(*)"},
    {"qkyqsl", "QKJYJL", "YQJBR", "YQRQ", "COUNT(*)"},
    {"qkyysl", "QKYYJL", "YYJBR", "YYRQ", "COUNT(*)"},
    {"bzsl", "Readers", "BZRY", "BZRQ", "COUNT(*)"},
    {"gssl", "JYZGS", "GSJBR", "GSRQ", "COUNT(*)"},
    {"bbsl", "JYZBZ", "JSRM", "BLRQ", "COUNT(*)"},
}};

}  // namespace

WorkloadStatement::WorkloadStatement(const db::Database& database) : database_(database) {}

QStringList WorkloadStatement::figureFields() {
  QStringList fields;
  for (const WorkCount& work : kWork) fields.append(QString::fromLatin1(work.field));
  return fields;
}

QString WorkloadStatement::statementText() const {
  QStringList figures, joins;
  for (size_t n = 0; n < kWork.size(); ++n) {
    const WorkCount& work = kWork[n];
    const QString alias = QStringLiteral("w%1").arg(n);
    figures.append(QStringLiteral("%1.%2").arg(alias, QLatin1String(work.field)));
    joins.append(
        QStringLiteral(
            "LEFT JOIN (SELECT %1 AS who, %2 AS %3 FROM %4 "
            "WHERE %5 >= :start AND %5 <= :end GROUP BY %1) %6 ON lower(%6.who) = lower(TRIM(a.Name))")
            .arg(QLatin1String(work.operatorColumn), QLatin1String(work.value), QLatin1String(work.field),
                 QLatin1String(work.table), QLatin1String(work.dayColumn), alias));
  }
  // The desks write the operator's name as the login took it, without blanks around it, and in
  // whatever letter case it was typed. TRIM gives plain text on PostgreSQL, which compares with
  // letter case, hence lower() on both sides; the groups are case-free already.
  return QStringLiteral("SELECT a.Code AS code, a.Name AS name, %1 FROM CZRYB a %2 ORDER BY a.Id")
      .arg(figures.join(QStringLiteral(", ")), joins.join(QLatin1Char(' ')));
}

bool WorkloadStatement::run(const StatisticsPeriod& period, RowSet& rows,
                            const RowSet::Progress& progress) const {
  const db::StatementTimeLimit limit(database_, statementTimeLimit());
  db::Query query(database_, statementText());
  query.bind(QStringLiteral(":start"), period.start).bind(QStringLiteral(":end"), period.end);
  RowSet read;
  if (!RowSet::run(query, read, progress)) {
    rows = RowSet();
    return false;
  }
  // Whole numbers whatever the engine made of a column whose first cell is empty.
  QList<RowSet::Field> fields{{QStringLiteral("code"), platform::FieldKind::Text},
                              {QStringLiteral("name"), platform::FieldKind::Text}};
  for (const QString& field : figureFields()) fields.append({field, platform::FieldKind::Integer});
  rows = RowSet(fields);
  for (int row = 0; row < read.rowCount(); ++row) {
    QVariantList values;
    for (int column = 0; column < read.fieldCount(); ++column) values.append(read.value(row, column));
    rows.append(values);
  }
  return true;
}

}  // namespace statistics
