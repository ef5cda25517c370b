#include "schema/SchemaUpgrade.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "schema/SchemaDescription.h"
#include "schema/SchemaScript.h"

namespace schema {

namespace {

using db::Query;

struct WidthConstraint {
  QString name;  // PostgreSQL only
  int width = 0;
};

const Table& describedTable(const QString& name) {
  const Table* table = SchemaDescription::installed().table(name);
  if (!table) throw db::DbError(QStringLiteral("没有定义的表：%1").arg(name));
  return *table;
}

// ---- SQLite: the width is a CHECK in the table's own definition

QString sqliteDefinition(const db::Database& database, const QString& table) {
  Query query(database, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
  const QString definition = query.add(table).scalar().toString();
  if (definition.isEmpty()) throw db::DbError(QStringLiteral("数据库中没有表：%1").arg(table));
  return definition;
}

QList<WidthConstraint> sqliteWidths(const db::Database& database, const QString& table,
                                    const QString& column) {
  const QRegularExpression check(
      QStringLiteral("\\bCHECK\\s*\\(\\s*length\\(\\s*\"?%1\"?\\s*\\)\\s*<=\\s*(\\d+)\\s*\\)")
          .arg(QRegularExpression::escape(column)),
      QRegularExpression::CaseInsensitiveOption);
  QList<WidthConstraint> widths;
  for (auto match = check.globalMatch(sqliteDefinition(database, table)); match.hasNext();)
    widths.append({QString(), match.next().captured(1).toInt()});
  return widths;
}

QStringList sqliteTexts(const db::Database& database, const QString& statement, const QString& table) {
  Query query(database, statement);
  query.add(table).exec();
  QStringList texts;
  while (query.next()) texts.append(query.value(0).toString());
  return texts;
}

int rowCount(const db::Database& database, const QString& table) {
  return Query(database, QStringLiteral("SELECT count(*) FROM %1").arg(table)).scalar().toInt();
}

// Views naming the table keep naming it: the legacy rename neither rewrites them nor refuses
// them while the old table is gone.
void renameLeavingViews(const db::Database& database, const QString& from, const QString& to) {
  database.execute(QStringLiteral("PRAGMA legacy_alter_table = ON"));
  try {
    database.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to));
  } catch (const db::DbError&) {
    database.execute(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    throw;
  }
  database.execute(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
}

// A CHECK cannot be changed in place: the table is made anew under the present definition,
// its rows copied with their keys, the old one dropped and the new one renamed, its indexes,
// triggers and drawn-key counter restored, all in one transaction (foreign keys are off on
// every connection of this system, so the drop touches no other table).
void rebuildSqliteTable(const db::Database& database, const Table& table) {
  db::Transaction transaction(database);
  const QStringList attached = sqliteTexts(
      database,
      QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND tbl_name = ? "
                     "AND sql IS NOT NULL ORDER BY type, name"),
      table.name);
  const bool drawsKeys = std::any_of(table.columns.begin(), table.columns.end(), [](const Column& column) {
    return column.kind == ColumnKind::Identity;
  });
  const QStringList sequence =
      drawsKeys ? sqliteTexts(database, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"),
                              table.name)
                : QStringList();
  const int rows = rowCount(database, table.name);
  const QString building = table.name + QStringLiteral("_upgrade");
  QStringList columns;
  for (const Column& column : table.columns) columns.append(column.name);
  const QString columnList = columns.join(QStringLiteral(", "));

  database.execute(createTable(table, db::Dialect::Sqlite, building));
  database.execute(
      QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(building, columnList, table.name));
  database.execute(QStringLiteral("DROP TABLE %1").arg(table.name));
  renameLeavingViews(database, building, table.name);
  for (const QString& statement : attached) database.execute(statement);
  if (!sequence.isEmpty())
    Query(database, QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"))
        .add(sequence.first().toLongLong())
        .add(table.name)
        .exec();
  if (rowCount(database, table.name) != rows)
    throw db::DbError(QStringLiteral("重建 %1 时记录数不符").arg(table.name));
  transaction.commit();
}

// ---- PostgreSQL: the width is a named CHECK constraint on the column

QList<WidthConstraint> postgresWidths(const db::Database& database, const QString& table,
                                      const QString& column) {
  Query query(database,
              QStringLiteral("SELECT c.conname, pg_get_constraintdef(c.oid) FROM pg_constraint c "
                             "JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = ANY (c.conkey) "
                             "WHERE c.conrelid = to_regclass(?) AND c.contype = 'c' AND a.attname = ? "
                             "ORDER BY c.conname"));
  query.add(table.toLower()).add(column.toLower()).exec();
  const QRegularExpression width(QStringLiteral("char_length\\(.*\\)\\s*<=\\s*(\\d+)"));
  QList<WidthConstraint> widths;
  while (query.next()) {
    const QRegularExpressionMatch match = width.match(query.value(1).toString());
    if (match.hasMatch()) widths.append({query.value(0).toString(), match.captured(1).toInt()});
  }
  return widths;
}

void replacePostgresWidth(const db::Database& database, const QString& table, const QString& column,
                          const QList<WidthConstraint>& old, int width) {
  try {
    db::Transaction transaction(database);
    // Logins read CZRYB: waiting long for a workstation's lock would hold every one of them up.
    database.execute(QStringLiteral("SET LOCAL lock_timeout = '5s'"));
    for (const WidthConstraint& constraint : old) {
      QString name = constraint.name;
      name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
      database.execute(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT \"%2\"").arg(table, name));
    }
    database.execute(
        QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 CHECK (char_length(%3) <= %4)")
            .arg(table, (table + QLatin1Char('_') + column + QStringLiteral("_check")).toLower(), column)
            .arg(width));
    transaction.commit();
  } catch (const db::DbError& error) {
    // A workstation held the table past the wait: rolled back, said as a SQLite file locked is.
    if (db::failure::isLockTimeout(error)) throw db::failure::busy();
    throw;
  }
}

// ---- The step

// Widens a text column to the definition's width; a column already as wide, or not limited,
// is left as it is.
QString widenText(const db::Database& database, const QString& tableName, const QString& columnName) {
  const Table& table = describedTable(tableName);
  const Column* column = table.column(columnName);
  if (!column) throw db::DbError(QStringLiteral("没有定义的列：%1.%2").arg(tableName, columnName));
  const QList<WidthConstraint> widths = database.isPostgres()
                                            ? postgresWidths(database, tableName, columnName)
                                            : sqliteWidths(database, tableName, columnName);
  int narrowest = column->width;
  for (const WidthConstraint& constraint : widths) narrowest = qMin(narrowest, constraint.width);
  if (narrowest >= column->width) return {};
  if (database.isPostgres())
    replacePostgresWidth(database, tableName, columnName, widths, column->width);
  else
    rebuildSqliteTable(database, table);
  return QStringLiteral("%1.%2: %3 -> %4").arg(tableName, columnName).arg(narrowest).arg(column->width);
}

}  // namespace

QStringList upgradeDatabase(const db::Database& database) {
  QStringList done;
  // Operator passwords are kept as hashes of up to 128 characters.
  const QString widened = widenText(database, QStringLiteral("CZRYB"), QStringLiteral("Pass"));
  if (!widened.isEmpty()) done.append(widened);
  return done;
}

QStringList upgradeSqliteFile(const QString& path) {
  // Opening a missing file would create an empty one.
  if (!QFileInfo(path).isFile()) throw db::DbError(QStringLiteral("文件不存在：%1").arg(path));
  return upgradeDatabase(db::Database::openSqlite(path));
}

QStringList upgradePostgresDatabase(const db::PostgresSettings& settings) {
  if (settings.database.isEmpty()) throw db::DbError(QStringLiteral("没有指定数据库名称"));
  return upgradeDatabase(db::Database::openPostgres(settings));
}

}  // namespace schema
