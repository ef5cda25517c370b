/*
 * Checks the database definition against what SQLite and PostgreSQL actually build. It reads each
 * engine's catalogue into CatalogueColumn rows and index strings and compares them with
 * SchemaDescription::installed(). It then probes the live tables with inserts, look-ups and query
 * plans. Most tests have a data row per engine and work on the database LIBRARY_TEST_DATABASE
 * provides. ScratchDatabase names a PostgreSQL database for this process and drops it, while
 * OldDatabase builds one from an edited script with the narrow CZRYB.Pass and runs the schema
 * tool's upgrade on it as a separate process. The creation and upgrade tests check that a failed
 * or repeated run leaves existing files, databases, rows and definitions as they were.
 */
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "schema/DatabaseCreator.h"
#include "schema/SchemaDescription.h"
#include "schema/SchemaScript.h"
#include "schema/SchemaUpgrade.h"
#include "support/TestDatabase.h"

using db::Query;
using schema::ColumnKind;
using schema::SchemaDescription;

namespace {

// The description every catalogue comparison is measured against.
const SchemaDescription& description() {
  return SchemaDescription::installed();
}

// Runs a statement expected to return one value and reads it as an int.
int count(const db::Database& database, const QString& statement) {
  return Query(database, statement).scalar().toInt();
}

// Catalogue names are compared in lower case, because PostgreSQL folds unquoted names to lower
// case while SQLite keeps them as written.
QString lower(const QString& name) {
  return name.toLower();
}

// ---- What the engine's catalogue says about the database

struct CatalogueColumn {
  QString name;
  QString type;  // SQLite: declared type; PostgreSQL: data type (the type name for citext)
  QString defaultValue;
  // True for every column in the table's primary key.
  bool key = false;
  // SQLite: a key column of a table whose definition says AUTOINCREMENT. PostgreSQL: a column the
  // catalogue reports as an identity.
  bool identity = false;
  QString collation;  // PostgreSQL only
};

// SQLite's own tables, such as sqlite_sequence, are skipped, so the list matches only the
// described tables. Names come back lower-cased and sorted, so they compare with the sorted
// description.
QStringList catalogueTables(const db::Database& database) {
  Query query(database, database.isPostgres()
                            ? QStringLiteral("SELECT table_name FROM information_schema.tables "
                                             "WHERE table_schema = 'public' AND table_type = 'BASE TABLE'")
                            : QStringLiteral("SELECT name FROM sqlite_master "
                                             "WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
  query.exec();
  QStringList tables;
  while (query.next()) tables.append(lower(query.value(0).toString()));
  tables.sort();
  return tables;
}

// SQLite has no identity flag per column, so the table's CREATE statement is searched for
// AUTOINCREMENT once, and every key column of that table takes the result.
QList<CatalogueColumn> sqliteColumns(const db::Database& database, const QString& table) {
  Query definition(database,
                   QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
  const bool autoincrement =
      definition.add(table).scalar().toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
  Query query(database,
              QStringLiteral("SELECT name, type, dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"));
  query.add(table).exec();
  QList<CatalogueColumn> columns;
  while (query.next()) {
    CatalogueColumn column;
    column.name = query.text(QStringLiteral("name"));
    column.type = query.text(QStringLiteral("type"));
    column.defaultValue = query.text(QStringLiteral("dflt_value"));
    column.key = query.integer(QStringLiteral("pk")) > 0;
    column.identity = column.key && autoincrement;
    columns.append(column);
  }
  return columns;
}

QList<CatalogueColumn> postgresColumns(const db::Database& database, const QString& table) {
  QSet<QString> keys;
  {
    // Primary key columns are gathered first, so each column below can be marked by a set look-up.
    Query query(database,
                QStringLiteral("SELECT k.column_name FROM information_schema.table_constraints c "
                               "JOIN information_schema.key_column_usage k "
                               "ON k.constraint_name = c.constraint_name AND k.table_name = c.table_name "
                               "WHERE c.table_schema = 'public' AND c.table_name = ? "
                               "AND c.constraint_type = 'PRIMARY KEY'"));
    // The table name is lower-cased to match how PostgreSQL stored the unquoted name.
    query.add(lower(table)).exec();
    while (query.next()) keys.insert(query.value(0).toString());
  }
  Query query(database,
              QStringLiteral("SELECT column_name, data_type, udt_name, column_default, is_identity, "
                             "collation_name FROM information_schema.columns "
                             "WHERE table_schema = 'public' AND table_name = ? ORDER BY ordinal_position"));
  query.add(lower(table)).exec();
  QList<CatalogueColumn> columns;
  while (query.next()) {
    CatalogueColumn column;
    column.name = query.text(QStringLiteral("column_name"));
    column.type = query.text(QStringLiteral("data_type"));
    // Extension types such as citext appear as USER-DEFINED in data_type, so their type name is
    // taken from udt_name.
    if (column.type == QLatin1String("USER-DEFINED")) column.type = query.text(QStringLiteral("udt_name"));
    column.defaultValue = query.text(QStringLiteral("column_default"));
    column.identity = query.text(QStringLiteral("is_identity")) == QLatin1String("YES");
    // Key membership is tested by exact name, which works because both lists come from the same
    // catalogue in the same case.
    column.key = keys.contains(column.name);
    // Reported for every column, so a text column without the expected collation shows up in
    // catalogueText comparisons.
    column.collation = query.text(QStringLiteral("collation_name"));
    columns.append(column);
  }
  return columns;
}

QList<CatalogueColumn> catalogueColumns(const db::Database& database, const QString& table) {
  return database.isPostgres() ? postgresColumns(database, table) : sqliteColumns(database, table);
}

// Every index that is not a key's, as "table(column,column)" in lower case.
QStringList catalogueIndexes(const db::Database& database) {
  // Each index becomes "table(column,column)" so that both engines and the description share one
  // format.
  QStringList indexes;
  if (database.isPostgres()) {
    // indisprimary excludes key indexes. unnest WITH ORDINALITY keeps the columns in index order,
    // and grouping by indexrelid keeps two indexes on the same table apart.
    Query query(database,
                QStringLiteral("SELECT t.relname, string_agg(a.attname, ',' ORDER BY k.ord) "
                               "FROM pg_index x JOIN pg_class t ON t.oid = x.indrelid "
                               "JOIN unnest(x.indkey) WITH ORDINALITY AS k(attnum, ord) ON true "
                               "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum "
                               "WHERE NOT x.indisprimary AND t.relnamespace = 'public'::regnamespace "
                               "GROUP BY t.relname, x.indexrelid"));
    query.exec();
    while (query.next())
      indexes.append(lower(query.value(0).toString() + QLatin1Char('(') + query.value(1).toString() + ')'));
  } else {
    // SQLite is asked table by table, only for the described tables. origin 'c' keeps indexes made
    // by CREATE INDEX and leaves out those behind primary keys and unique constraints.
    for (const schema::Table& table : description().tables) {
      Query list(database, QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin = 'c'"));
      list.add(table.name).exec();
      while (list.next()) {
        Query info(database, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"));
        info.add(list.value(0)).exec();
        QStringList columns;
        while (info.next()) columns.append(info.value(0).toString());
        // The same shape as the PostgreSQL branch, for example "tsda(barcode)".
        indexes.append(lower(table.name + QLatin1Char('(') + columns.join(QLatin1Char(',')) + ')'));
      }
    }
  }
  // Sorted so the result compares with describedIndexes regardless of catalogue order.
  indexes.sort();
  return indexes;
}

// The whole catalogue as text, to compare two PostgreSQL databases.
QStringList catalogueText(const db::Database& database) {
  // One line per column of every table, its fields joined with '|', followed by the indexes.
  // Tables are sorted and columns follow their stored order, so two databases built alike give
  // identical lists.
  QStringList lines;
  for (const QString& table : catalogueTables(database))
    for (const CatalogueColumn& column : catalogueColumns(database, table))
      lines.append(QStringList{table, column.name, column.type, column.defaultValue,
                               column.key ? QStringLiteral("key") : QString(),
                               column.identity ? QStringLiteral("identity") : QString(), column.collation}
                       .join(QLatin1Char('|')));
  return lines + catalogueIndexes(database);
}

// The type each engine's catalogue should report for a described column kind.
QString expectedType(ColumnKind kind, db::Dialect dialect) {
  if (dialect == db::Dialect::Sqlite) {
    switch (kind) {
      case ColumnKind::Real:
        return QStringLiteral("REAL");
      case ColumnKind::DateTime:
      case ColumnKind::Text:
      case ColumnKind::Digits:
        return QStringLiteral("TEXT");
      case ColumnKind::Blob:
        return QStringLiteral("BLOB");
      // Identity, Integer, SmallInteger and TinyInteger all fall here, since SQLite declares every
      // integer as INTEGER.
      default:
        return QStringLiteral("INTEGER");
    }
  }
  // citext for Text gives the case-free comparisons codesMatchWhateverTheirCase relies on. Digits
  // are plain text.
  switch (kind) {
    case ColumnKind::Identity:
    case ColumnKind::Integer:
      return QStringLiteral("integer");
    case ColumnKind::SmallInteger:
    case ColumnKind::TinyInteger:
      return QStringLiteral("smallint");
    case ColumnKind::Real:
      return QStringLiteral("double precision");
    case ColumnKind::DateTime:
      return QStringLiteral("timestamp without time zone");
    case ColumnKind::Text:
      return QStringLiteral("citext");
    case ColumnKind::Digits:
      return QStringLiteral("text");
    case ColumnKind::Blob:
      return QStringLiteral("bytea");
  }
  // An empty type for any kind not listed, which makes the comparison fail for that column.
  return {};
}

// Builds the index strings from the description in the same format and order as catalogueIndexes.
QStringList describedIndexes() {
  QStringList indexes;
  for (const schema::Index& index : description().indexes)
    indexes.append(lower(index.table + QLatin1Char('(') + index.columns.join(QLatin1Char(',')) + ')'));
  indexes.sort();
  return indexes;
}

// ---- Inserting into any table of the description

// Inserts one row holding `value` in `column`; the table's drawn or natural key gets a value
// no other row has. Returns the engine's message, or an empty text when the row went in.
QString insertValue(const db::Database& database, const schema::Table& table, const schema::Column& column,
                    const QVariant& value) {
  // Counter shared by all calls in this process. Each key column of each insert takes the next
  // number, so key values never repeat between calls, for example 20001, then 20002.
  static int fresh = 20000;
  QStringList names;
  QVariantList values;
  for (const schema::Column& key : table.columns) {
    // The column under test supplies its own value even when it is itself a key, so its limits are
    // checked rather than overwritten.
    if (!key.primaryKey || key.name == column.name) continue;
    ++fresh;
    names.append(key.name);
    // Text keys get a letter prefix, so 20001 becomes "k20001".
    values.append(key.kind == ColumnKind::Text ? QVariant(QStringLiteral("k%1").arg(fresh))
                                               : QVariant(fresh));
  }
  names.append(column.name);
  values.append(value);
  try {
    // Names and placeholders are built in the same order as values, so the i-th "?" binds the i-th
    // value.
    Query insert(database,
                 QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table.name, names.join(QStringLiteral(", ")),
                          QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    for (const QVariant& bound : values) insert.add(bound);
    insert.exec();
  } catch (const db::DbError& error) {
    // A refusal with no message still returns non-empty text, so callers can treat an empty result
    // as success.
    return error.text().isEmpty() ? QStringLiteral("refused") : error.text();
  }
  return {};
}

// Values a column must store and values it must refuse.
struct Limits {
  QVariantList accepted;
  QVariantList refused;
};

// The boundary pair for each kind: the largest value that fits and the first that does not.
Limits limitsOf(const schema::Column& column) {
  const QChar han(0x5B57);  // 字
  switch (column.kind) {
    case ColumnKind::Text:
      // Widths are counted in characters. Each is one CJK character, which takes several bytes in
      // UTF-8, so a width measured in bytes would refuse the accepted value.
      return {{QString(column.width, han)}, {QString(column.width + 1, han)}};
    case ColumnKind::Digits:
      // Digit text of exactly the width fits, and one more digit does not.
      return {{QString(column.width, QLatin1Char('9'))}, {QString(column.width + 1, QLatin1Char('9'))}};
    case ColumnKind::TinyInteger:
      // An unsigned byte range: 0 and 255 go in, -1 and 256 are refused.
      return {{0, 255}, {-1, 256}};
    case ColumnKind::SmallInteger:
      return {{-32768, 32767}, {-32769, 32768}};
    case ColumnKind::Integer:
      // qlonglong lets the just-outside values, one past each 32-bit bound, be bound as values at
      // all.
      return {{qlonglong(-2147483648LL), qlonglong(2147483647LL)},
              {qlonglong(-2147483649LL), qlonglong(2147483648LL)}};
    case ColumnKind::DateTime:
      // A leap day must be stored, and nothing is refused.
      return {{QDate(2024, 2, 29)}, {}};
    default:
      // Real, Blob and Identity columns add no checks.
      return {};
  }
}

// Stores each code both as a class LvCode and as a book TypeCode. The codes include a parent
// ("00"), siblings ("0002", "0010") and a letter in one code, so the range test can tell a subtree
// from its neighbours.
void insertLevelCodes(const db::Database& database) {
  const QStringList codes{QStringLiteral("00"),     QStringLiteral("0001"),     QStringLiteral("000101"),
                          QStringLiteral("0001A1"), QStringLiteral("00010203"), QStringLiteral("0002"),
                          QStringLiteral("0010")};
  for (const QString& code : codes) {
    // Code is LvCode without its first two characters, so "0001A1" stores Code "01A1".
    Query(database, QStringLiteral("INSERT INTO BookTypeDetail (LvCode, Code) VALUES (?, ?)"))
        .add(code)
        .add(code.mid(2))
        .exec();
    Query(database, QStringLiteral("INSERT INTO TSDA (Code, TypeCode) VALUES (?, ?)"))
        .add(code)
        .add(code)
        .exec();
  }
}

// The statements a new PostgreSQL database gets from the network edition's script file.
QStringList networkScript(const QString& folder) {
  // Has the schema tool write the script file, then splits it into statements. A timeout after 60
  // seconds, a non-zero exit or an unreadable file gives an empty list, which the caller checks.
  const QString path = folder + QStringLiteral("/Book.sql");
  QProcess tool;
  tool.start(QStringLiteral(LIBRARY_SCHEMA_TOOL), {QStringLiteral("--postgres-script"), path});
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return schema::splitScript(QString::fromUtf8(file.readAll()));
}

// Connects to the "postgres" database, so databases of the test server can be created and dropped
// from outside them.
db::Database maintenanceConnection() {
  db::PostgresSettings server = testsupport::testServer();
  // Same server and credentials; only the database name changes.
  server.database = QStringLiteral("postgres");
  return db::Database::openPostgres(server);
}

// A database name of this test process, dropped when the guard ends.
struct ScratchDatabase {
  explicit ScratchDatabase(const QString& suffix) {
    settings = testsupport::testServer();
    // The process id in the name keeps test processes running side by side from using the same
    // database.
    settings.database = QStringLiteral("lt_%1_%2").arg(QCoreApplication::applicationPid()).arg(suffix);
    // Drops a database left by an earlier run of the same name, so each guard starts from nothing.
    drop();
  }
  // Dropping again on destruction removes whatever the test created.
  ~ScratchDatabase() { drop(); }
  // Not copyable, so exactly one guard drops each name.
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;
  void drop() const {
    try {
      // WITH (FORCE) ends any sessions still connected, which DROP DATABASE would otherwise wait
      // on or refuse.
      maintenanceConnection().execute(
          QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(settings.database));
    } catch (const db::DbError&) {
    }
  }
  db::PostgresSettings settings;
};

// Empty when the file cannot be read, so a missing file never compares equal to an existing one.
QByteArray fileDigest(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// ---- A database made when operator passwords were kept as typed

// The present script with CZRYB as it was then: Pass 40 wide. `loosen` also drops the width of
// Code, as a database made by hand might have it.
QStringList scriptWithNarrowPasswords(db::Dialect dialect, bool loosen = false) {
  // Starts from the complete present script and edits only the CZRYB definition, so everything
  // else matches a database built today.
  QStringList statements = schema::completeScript(dialect);
  for (QString& statement : statements) {
    if (!statement.startsWith(QLatin1String("CREATE TABLE CZRYB "))) continue;
    // SQLite's check uses length and PostgreSQL's uses char_length, so the text to replace depends
    // on the engine.
    const QString length =
        dialect == db::Dialect::Sqlite ? QStringLiteral("length") : QStringLiteral("char_length");
    // Narrows the Pass check from 128 characters to 40.
    statement.replace(QStringLiteral("%1(Pass) <= 128").arg(length),
                      QStringLiteral("%1(Pass) <= 40").arg(length));
    // Removes the 20-character limit on Code, so failedUpgradeChangesNothing can store a longer
    // code that the rebuilt table will not accept.
    if (loosen) statement.replace(QStringLiteral(" CHECK (%1(Code) <= 20)").arg(length), QString());
  }
  return statements;
}

// Where an old database lives and how the schema tool is told of it.
struct OldDatabase {
  // Set only for SQLite; the file lives in this folder.
  std::unique_ptr<QTemporaryDir> folder;
  // Set only for PostgreSQL.
  std::unique_ptr<ScratchDatabase> server;
  // The database part of the schema tool's command line; --upgrade is put in front of it by
  // upgrade().
  QStringList toolArguments;

  OldDatabase(db::Dialect dialect, const QStringList& statements) {
    if (dialect == db::Dialect::Sqlite) {
      folder = std::make_unique<QTemporaryDir>();
      const QString path = folder->filePath(QStringLiteral("Book.db"));
      schema::createSqliteFile(path, statements);
      // The path is the second argument, which open() reads back with at(1).
      toolArguments = {QStringLiteral("--sqlite"), path};
      return;
    }
    // Every PostgreSQL OldDatabase uses the suffix "upgrade", so one such database exists at a
    // time per process.
    server = std::make_unique<ScratchDatabase>(QStringLiteral("upgrade"));
    schema::createPostgresDatabase(server->settings, statements);
    const db::PostgresSettings& settings = server->settings;
    toolArguments = {QStringLiteral("--postgres"), settings.database,
                     QStringLiteral("--host"),     settings.host,
                     QStringLiteral("--port"),     QString::number(settings.port),
                     QStringLiteral("--user"),     settings.user};
    // The tool gets the name of an environment variable, not the password itself, so the password
    // never appears on the command line.
    if (!settings.password.isEmpty())
      toolArguments << QStringLiteral("--password-env") << QStringLiteral("LIBRARY_TEST_PG_PASSWORD");
  }
  // Each call opens a new connection, so a scope in a test can close it before the tool runs.
  db::Database open() const {
    return server ? db::Database::openPostgres(server->settings)
                  : db::Database::openSqlite(toolArguments.at(1));
  }
  // The tool's exit code and what it wrote.
  QPair<int, QString> upgrade() const {
    QProcess tool;
    tool.start(QStringLiteral(LIBRARY_SCHEMA_TOOL), QStringList{QStringLiteral("--upgrade")} + toolArguments);
    // -1 with empty text when the tool has not finished within 60 seconds.
    if (!tool.waitForFinished(60000)) return {-1, QString()};
    // Standard output comes first, then standard error, in one text that tests compare whole.
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError())};
  }
};

// One line per operator in Id order, its fields joined with '|', and lines joined by newlines. Two
// snapshots compare equal only if every row and value is unchanged, including spaces and empty
// passwords.
QString operatorRows(const db::Database& database) {
  Query query(database, QStringLiteral("SELECT Id, Code, Pass, Name, GZGW FROM CZRYB ORDER BY Id"));
  query.exec();
  QStringList rows;
  while (query.next())
    rows.append(QStringList{query.text(QStringLiteral("Id")), query.text(QStringLiteral("Code")),
                            query.text(QStringLiteral("Pass")), query.text(QStringLiteral("Name")),
                            query.text(QStringLiteral("GZGW"))}
                    .join(QLatin1Char('|')));
  return rows.join(QLatin1Char('\n'));
}

QString setPassword(const db::Database& database, int id, const QString& password) {
  try {
    // execExpecting(1) requires exactly one changed row, so a missing Id counts as a failure too.
    Query(database, QStringLiteral("UPDATE CZRYB SET Pass = ? WHERE Id = ?"))
        .add(password)
        .add(id)
        .execExpecting(1);
  } catch (const db::DbError& error) {
    // Non-empty on any refusal, so an empty result means the password was stored.
    return error.text().isEmpty() ? QStringLiteral("refused") : error.text();
  }
  return {};
}

}  // namespace

// Most slots have data rows per engine; the slots without a data function use their own databases.
class TestSchema : public QObject {
  Q_OBJECT

 private slots:
  void buildsEveryTableWithInstallationRows_data() { testsupport::addEngineRows(); }
  // Checks the table count and the rows a new installation starts with.
  void buildsEveryTableWithInstallationRows() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    QCOMPARE(description().tables.size(), 39);
    QStringList described;
    for (const schema::Table& table : description().tables) described.append(lower(table.name));
    described.sort();
    QCOMPARE(catalogueTables(database), described);

    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM FanctionList")), 50);
    // Counting distinct lower-case codes shows no two function codes differ only in case.
    QCOMPARE(count(database, QStringLiteral("SELECT count(DISTINCT lower(Code)) FROM FanctionList")), 50);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM FanctionList WHERE BarCode <> ''")), 9);
    // Every function granted to the operator the login dialog proposes.
    QCOMPARE(count(database, QStringLiteral("SELECT count(DISTINCT f.Id) FROM FanctionList f "
                                            "JOIN CZRY_Fanction r ON r.FId = f.Id "
                                            "JOIN CZRYB o ON o.Id = r.RyId "
                                            "WHERE o.Code = 'Admin' AND r.CZQX >= 1")),
             50);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM FanctionList WHERE Code = 'M_CZYGL'")), 1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM ReaderType WHERE ID = 1")), 1);

    Query parameters(database, QStringLiteral("SELECT CSBH FROM XTCS ORDER BY CSBH"));
    parameters.exec();
    QList<int> numbers;
    while (parameters.next()) numbers.append(parameters.integer(QStringLiteral("CSBH")));
    // The parameter numbers in ascending order, exactly these and no others.
    QCOMPARE(numbers, (QList<int>{0, 1, 2, 3, 5, 91, 92, 93, 94}));
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM DMMC WHERE Id BETWEEN 0 AND 6")), 7);

    // New documents propose these values; each heads its list.
    const QList<QPair<int, QString>> proposed{{0, QStringLiteral("16开")},
                                              {1, QStringLiteral("黑白")},
                                              {2, QStringLiteral("中文")},
                                              {4, QStringLiteral("平装")}};
    // The first entry by Code in each list must be the value new documents propose.
    for (const auto& [list, value] : proposed) {
      Query first(database, QStringLiteral("SELECT Name FROM DMDZB WHERE dmfl = ? ORDER BY Code"));
      QCOMPARE(first.add(list).scalar().toString(), value);
    }
  }

  // The column map names each staging column of a kind once; in the text order of Id the rows
  // follow the sheet's columns.
  void columnMapCoversTheStagingTables_data() { testsupport::addEngineRows(); }
  // For each kind, the mapped names must be exactly the first columnCount columns of the matching
  // _Temp table. Read in ID order, the sheet column numbers must strictly rise.
  void columnMapCoversTheStagingTables() {
    LIBRARY_TEST_DATABASE(fixture);
    const QList<QPair<QString, int>> kinds{{QStringLiteral("BookTypeDetail"), 4},
                                           {QStringLiteral("Readers"), 16},
                                           {QStringLiteral("TSDA"), 22},
                                           {QStringLiteral("QKDA"), 24}};
    for (const auto& [kind, columnCount] : kinds) {
      Query map(fixture.database(),
                QStringLiteral("SELECT * FROM SJDRGZ WHERE TabelName = :TabelName ORDER BY ID"));
      map.bind(QStringLiteral(":TabelName"), kind).exec();
      // A kind without a staging table fails here rather than inside the loop.
      const schema::Table* staging = description().table(kind + QStringLiteral("_Temp"));
      QVERIFY(staging);
      QStringList mapped;
      int lastSheetColumn = 0;
      while (map.next()) {
        mapped.append(lower(map.text(QStringLiteral("ZDMC"))));
        // Strictly greater and starting from 0, so column numbers are positive and never repeat.
        // The row's Id is printed when one does not rise.
        QVERIFY2(map.integer(QStringLiteral("DRLH")) > lastSheetColumn,
                 qPrintable(map.text(QStringLiteral("Id"))));
        lastSheetColumn = map.integer(QStringLiteral("DRLH"));
      }
      QStringList expected;
      for (int i = 0; i < columnCount; ++i) expected.append(lower(staging->columns[i].name));
      mapped.sort();
      expected.sort();
      // Both lists are sorted, so only membership is compared, not order.
      QCOMPARE(mapped, expected);
    }
  }

  void catalogueMatchesTheDescription_data() { testsupport::addEngineRows(); }
  void catalogueMatchesTheDescription() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    for (const schema::Table& table : description().tables) {
      const QList<CatalogueColumn> columns = catalogueColumns(database, table.name);
      // Catalogue and description must agree column for column in stored order, so the counts must
      // match before indexing.
      QCOMPARE(columns.size(), table.columns.size());
      for (int i = 0; i < columns.size(); ++i) {
        const schema::Column& wanted = table.columns[i];
        const CatalogueColumn& found = columns[i];
        const QString where = table.name + QLatin1Char('.') + wanted.name;
        // Names may differ in case, since PostgreSQL reports them lower-cased.
        QVERIFY2(found.name.compare(wanted.name, Qt::CaseInsensitive) == 0, qPrintable(where));
        QVERIFY2(found.type == expectedType(wanted.kind, fixture.dialect()),
                 qPrintable(where + QStringLiteral(": ") + found.type));
        // An identity column counts as a key even when the description does not mark it
        // primaryKey.
        QVERIFY2(found.key == (wanted.primaryKey || wanted.kind == ColumnKind::Identity), qPrintable(where));
        QVERIFY2(found.identity == (wanted.kind == ColumnKind::Identity), qPrintable(where));
        // Defaults compare as the catalogue's own text. A column with no default reads as empty on
        // both sides.
        QVERIFY2(found.defaultValue == wanted.defaultValue,
                 qPrintable(where + QStringLiteral(": ") + found.defaultValue));
        // On PostgreSQL both text kinds must use collation "C", so comparisons and ranges follow
        // character codes, as levelCodeRangeSelectsTheSubtree needs.
        const bool text = wanted.kind == ColumnKind::Text || wanted.kind == ColumnKind::Digits;
        if (fixture.dialect() == db::Dialect::Postgres && text)
          QVERIFY2(found.collation == QLatin1String("C"), qPrintable(where));
      }
    }
    // Every described index must exist, and no other non-key index may.
    QCOMPARE(catalogueIndexes(database), describedIndexes());
  }

  // Each column holds what its kind and width allow and refuses the next value, as the
  // original engines did.
  void everyColumnRefusesWhatItCannotHold_data() { testsupport::addEngineRows(); }
  // Each accepted value is a separate insert that must succeed, and each refused value a separate
  // insert that must fail.
  void everyColumnRefusesWhatItCannotHold() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    int checked = 0;
    for (const schema::Table& table : description().tables) {
      for (const schema::Column& column : table.columns) {
        const Limits limits = limitsOf(column);
        const QString where = table.name + QLatin1Char('.') + column.name;
        for (const QVariant& value : limits.accepted) {
          const QString error = insertValue(database, table, column, value);
          QVERIFY2(error.isEmpty(), qPrintable(where + QStringLiteral(" refused ") + value.toString() +
                                               QStringLiteral(": ") + error));
        }
        for (const QVariant& value : limits.refused)
          QVERIFY2(!insertValue(database, table, column, value).isEmpty(),
                   qPrintable(where + QStringLiteral(" took ") + value.toString()));
        // The sizes are qsizetype, so they are converted before adding to the int counter.
        checked += int(limits.accepted.size() + limits.refused.size());
      }
    }
    // A floor on the number of checks, so a description or limitsOf that yields few values cannot
    // pass by checking almost nothing.
    QVERIFY(checked > 900);
  }

  void readerNameHoldsTwentyCharacters_data() { testsupport::addEngineRows(); }
  void readerNameHoldsTwentyCharacters() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    const QString name = QStringLiteral("司马欧阳诸葛上官东方皇甫尉迟公羊澹台公冶");
    // Twenty characters, each one CJK character.
    QCOMPARE(name.size(), 20);
    Query(database, QStringLiteral("INSERT INTO Readers (Code, Name) VALUES ('R1', ?)")).add(name).exec();
    QCOMPARE(
        Query(database, QStringLiteral("SELECT Name FROM Readers WHERE Code = 'R1'")).scalar().toString(),
        name);
    // Adding a twenty-first character must be refused.
    QVERIFY_THROWS_EXCEPTION(
        db::DbError, Query(database, QStringLiteral("INSERT INTO Readers (Code, Name) VALUES ('R2', ?)"))
                         .add(name + QStringLiteral("宗"))
                         .exec());
    // The refused insert left no row behind.
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM Readers")), 1);
  }

  // Generated keys never collide with installation rows and never come back after a delete.
  void generatedKeysAreFreshAndNeverReused_data() { testsupport::addEngineRows(); }
  // For each table whose first column is an identity, an insert of defaults must produce a key
  // above the highest one present. coalesce makes an empty table's highest 0.
  void generatedKeysAreFreshAndNeverReused() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    for (const schema::Table& table : description().tables) {
      const schema::Column& first = table.columns.first();
      if (first.kind != ColumnKind::Identity) continue;
      const int highest =
          count(database, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(first.name, table.name));
      // Only tables whose other columns all accept defaults pass this insert.
      Query(database, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table.name)).exec();
      QVERIFY2(
          count(database, QStringLiteral("SELECT max(%1) FROM %2").arg(first.name, table.name)) > highest,
          qPrintable(table.name));
    }
    // ReaderType's installation row has ID 1 and the loop added one row, so 2 shows the next key
    // follows it directly.
    QCOMPARE(count(database, QStringLiteral("SELECT max(ID) FROM ReaderType")), 2);

    Query(database, QStringLiteral("INSERT INTO Readers (Code) VALUES ('R8')")).exec();
    const int deleted = count(database, QStringLiteral("SELECT max(ID) FROM Readers"));
    // Deletes the row with the highest key, then inserts another.
    Query(database, QStringLiteral("DELETE FROM Readers WHERE ID = ?")).add(deleted).exec();
    Query(database, QStringLiteral("INSERT INTO Readers (Code) VALUES ('R9')")).exec();
    // The new key is above the deleted one, so a freed key is never handed out again.
    QVERIFY(count(database, QStringLiteral("SELECT ID FROM Readers WHERE Code = 'R9'")) > deleted);
  }

  // Posting and the import insert holdings and orders without their counters.
  void countersReadZeroWhenLeftOut_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("counters");
    // Stock tables share these counters; TSDG has its own pair below.
    const QStringList stock{QStringLiteral("KCZL"), QStringLiteral("JYSL"), QStringLiteral("YYSL"),
                            QStringLiteral("JYCS"), QStringLiteral("STATE")};
    for (const db::Dialect engine : {db::Dialect::Sqlite, db::Dialect::Postgres}) {
      const QString tag =
          engine == db::Dialect::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
      QTest::addRow("%s:TSDA", qPrintable(tag)) << int(engine) << QStringLiteral("TSDA") << stock;
      QTest::addRow("%s:QKDA", qPrintable(tag)) << int(engine) << QStringLiteral("QKDA") << stock;
      QTest::addRow("%s:TSDG", qPrintable(tag))
          << int(engine) << QStringLiteral("TSDG")
          << QStringList{QStringLiteral("WCSL"), QStringLiteral("STATE")};
    }
  }
  void countersReadZeroWhenLeftOut() {
    QFETCH(QString, table);
    QFETCH(QStringList, counters);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // Only Code and BarCode are given, so every counter comes from its column default.
    Query(database, QStringLiteral("INSERT INTO %1 (Code, BarCode) VALUES ('B1', 'B1')").arg(table)).exec();
    Query read(database, QStringLiteral("SELECT * FROM %1 WHERE BarCode = 'B1'").arg(table));
    read.exec();
    QVERIFY(read.next());
    for (const QString& counter : counters) {
      // Each counter must read 0, not NULL.
      QVERIFY2(!read.isNull(counter), qPrintable(counter));
      QCOMPARE(read.integer(counter), 0);
    }
    // Arithmetic in SQL then works without a guard.
    Query(database, QStringLiteral("UPDATE %1 SET %2 = %2 + 5").arg(table, counters.first()))
        .execExpecting(1);
    // 0 + 5 gives 5 for the single row, with no coalesce needed.
    QCOMPARE(count(database, QStringLiteral("SELECT %2 FROM %1").arg(table, counters.first())), 5);
  }

  // The desks find readers, books, periodicals and operators whatever case the scanner gives.
  void codesMatchWhateverTheirCase_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    for (const db::Dialect engine : {db::Dialect::Sqlite, db::Dialect::Postgres}) {
      const QString tag =
          engine == db::Dialect::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
      // Loans and book types are found by Code, the other tables by BarCode.
      for (const char* table : {"Readers", "TSDA", "QKDA", "TSJYJL", "BookType"})
        QTest::addRow("%s:%s", qPrintable(tag), table)
            << int(engine) << QString::fromLatin1(table)
            << (qstrcmp(table, "TSJYJL") == 0 || qstrcmp(table, "BookType") == 0 ? QStringLiteral("Code")
                                                                                 : QStringLiteral("BarCode"));
    }
  }
  void codesMatchWhateverTheirCase() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // "AB123" shares the prefix of "AB12", so a match that ignores case must still be an exact
    // match.
    Query(database, QStringLiteral("INSERT INTO %1 (%2) VALUES ('AB12')").arg(table, column)).exec();
    Query(database, QStringLiteral("INSERT INTO %1 (%2) VALUES ('AB123')").arg(table, column)).exec();
    Query find(database, QStringLiteral("SELECT %2 FROM %1 WHERE %2 = :code").arg(table, column));
    // The lower-case "ab12" must find "AB12".
    find.bind(QStringLiteral(":code"), QStringLiteral("ab12")).exec();
    QVERIFY(find.next());
    QCOMPARE(find.value(0).toString(), QStringLiteral("AB12"));
    // Exactly one row matches, so "AB123" was not taken.
    QVERIFY(!find.next());
    // The installation operator is found under an all-capital spelling of its code.
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB WHERE Code = 'ADMIN'")), 1);
  }

  void tablesAnswerToAnyCase_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("name");
    for (const db::Dialect engine : {db::Dialect::Sqlite, db::Dialect::Postgres}) {
      const QString tag =
          engine == db::Dialect::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
      for (const char* name : {"TSDA", "tsda", "TsDa"})
        QTest::addRow("%s:%s", qPrintable(tag), name) << int(engine) << QString::fromLatin1(name);
    }
  }
  void tablesAnswerToAnyCase() {
    QFETCH(QString, name);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // A different spelling from name: "TSDA" pairs with "tsda", and any other spelling, such as
    // "TsDa", pairs with "TSDA".
    const QString other = name == QLatin1String("TSDA") ? QStringLiteral("tsda") : QStringLiteral("TSDA");
    Query(database,
          QStringLiteral("INSERT INTO %1 (Code, barcode, Name) VALUES ('T1', 'B1', '正常')").arg(name))
        .exec();
    // The table is named in another case, and the columns in cases unlike the insert's, so a match
    // on the exact spelling would change no row.
    Query(database,
          QStringLiteral("UPDATE %1 SET jysl = coalesce(JYSL, 0) + 1 WHERE BARCODE = 'B1'").arg(other))
        .execExpecting(1);
    Query read(database, QStringLiteral("SELECT * FROM %1 WHERE code = 'T1'").arg(name));
    read.exec();
    QVERIFY(read.next());
    QCOMPARE(read.integer(QStringLiteral("JYSL")), 1);
    QCOMPARE(read.text(QStringLiteral("NAME")), QStringLiteral("正常"));
    // Deleting under the other spelling removes exactly the one row.
    Query(database, QStringLiteral("DELETE FROM %1").arg(other)).execExpecting(1);
  }

  // A class's subtree is selected by the range form, which an index serves on both engines.
  void levelCodeRangeSelectsTheSubtree_data() { testsupport::addEngineRows(); }
  // Selects from "0001" inclusive up to "0001~" exclusive. '~' sorts after every digit and letter,
  // so "0001A1" falls inside. "0002" and "0010" sort above "0001~" at their fourth and third
  // characters, and "00" sorts below "0001".
  void levelCodeRangeSelectsTheSubtree() {
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    // The same codes go into both tables, so both statements must return the same list.
    insertLevelCodes(database);
    for (const QString& statement :
         {QStringLiteral(
              "SELECT LvCode FROM BookTypeDetail WHERE LvCode >= :low AND LvCode < :high ORDER BY LvCode"),
          QStringLiteral(
              "SELECT TypeCode FROM TSDA WHERE TypeCode >= :low AND TypeCode < :high ORDER BY TypeCode")}) {
      Query subtree(database, statement);
      subtree.bind(QStringLiteral(":low"), QStringLiteral("0001"))
          .bind(QStringLiteral(":high"), QStringLiteral("0001~"))
          .exec();
      QStringList found;
      while (subtree.next()) found.append(subtree.value(0).toString());
      // Digits sort before letters, so "00010203" comes before "0001A1".
      QCOMPARE(found, (QStringList{QStringLiteral("0001"), QStringLiteral("000101"),
                                   QStringLiteral("00010203"), QStringLiteral("0001A1")}));
    }
  }

  // The look-up forms the desks and statistics use reach their index.
  void lookupsUseTheirIndexes_data() {
    // Each case is a statement, its parameters in order, and the index its plan must name.
    QTest::addColumn<int>("engine");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("index");
    // An index may be a pattern, such as "ix_tsrk_(state_)?rkrq", which accepts either of two
    // index names. An empty-text parameter with ">=" matches every row.
    const struct {
      const char* tag;
      const char* statement;
      QStringList parameters;
      const char* index;
    } cases[] = {
        {"class subtree",
         "SELECT Name FROM BookTypeDetail WHERE LvCode >= ? AND LvCode < ?",
         {"0001", "0001~"},
         "ix_booktypedetail_lvcode"},
        {"books of a subtree",
         "SELECT Name FROM TSDA WHERE TypeCode >= ? AND TypeCode < ?",
         {"0001", "0001~"},
         "ix_tsda_typecode_covering"},
        {"books and copies by class",
         "SELECT TypeCode, COUNT(*), SUM(KCZL) FROM TSDA WHERE TypeCode >= ? GROUP BY TypeCode",
         {""},
         "ix_tsda_typecode_covering"},
        {"book barcode", "SELECT Name FROM TSDA WHERE BarCode = ?", {"ab12"}, "ix_tsda_barcode"},
        {"reader barcode", "SELECT Name FROM Readers WHERE BarCode = ?", {"ab12"}, "ix_readers_barcode"},
        {"loans of a reader",
         "SELECT JYRQ FROM TSJYJL WHERE ReaderId = ? AND STATE < 2",
         {"7"},
         "ix_tsjyjl_readerid_state"},
        {"loans of a periodical",
         "SELECT JYRQ FROM QKJYJL WHERE QKID = ? AND STATE < 2",
         {"7"},
         "ix_qkjyjl_qkid_state"},
        {"overdue loans",
         "SELECT JYRQ FROM TSJYJL WHERE STATE < 2 AND YHRQ <= ?",
         {"2024-03-05"},
         "ix_tsjyjl_yhrq_covering"},
        {"open reservations",
         "SELECT YYRQ FROM QKYYJL WHERE ReaderId = ? AND State = 0",
         {"7"},
         "ix_qkyyjl_readerid_state"},
        {"posted accessions of a period",
         "SELECT RKSL FROM TSRK WHERE State = 1 AND RKRQ > ? AND RKRQ <= ?",
         {"2024-01-01", "2024-03-05"},
         "ix_tsrk_(state_)?rkrq"},
        {"binding details", "SELECT Qkid FROM GKHDMX WHERE DJID = ?", {"7"}, "ix_gkhdmx_djid"},
    };
    for (const db::Dialect engine : {db::Dialect::Sqlite, db::Dialect::Postgres}) {
      const QString tag =
          engine == db::Dialect::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres");
      for (const auto& c : cases)
        QTest::addRow("%s:%s", qPrintable(tag), c.tag) << int(engine) << QString::fromLatin1(c.statement)
                                                       << c.parameters << QString::fromLatin1(c.index);
    }
  }
  // Asks each engine for the plan of the statement and requires the named index to appear in it as
  // a whole word.
  void lookupsUseTheirIndexes() {
    QFETCH(QString, statement);
    QFETCH(QStringList, parameters);
    QFETCH(QString, index);
    LIBRARY_TEST_DATABASE(fixture);
    const db::Database& database = fixture.database();
    QString plan;
    if (database.isPostgres()) {
      // The parameters are typed by the statement, as the driver's prepared statements are.
      QString numbered = statement;
      // Numbers the placeholders left to right, so "a >= ? AND a < ?" becomes "a >= $1 AND a <
      // $2".
      for (int i = 1; numbered.contains(QLatin1Char('?')); ++i)
        numbered.replace(numbered.indexOf(QLatin1Char('?')), 1, QStringLiteral("$%1").arg(i));
      QStringList literals;
      // The parameters hold no quotes, so quoting them plainly gives valid literals.
      for (const QString& parameter : parameters) literals.append(QLatin1Char('\'') + parameter + '\'');
      // Stays set on this connection. With sequential scans ruled out, the planner takes an index
      // wherever one fits, so the test also passes on nearly empty tables.
      database.execute(QStringLiteral("SET enable_seqscan = off"));
      // Preparing first gives each parameter the type of the column it is compared with, as the
      // driver's prepared statements do.
      database.execute(QStringLiteral("PREPARE lookup AS ") + numbered);
      // A plain QSqlQuery on the same connection runs the EXPLAIN of the prepared statement.
      QSqlQuery explain(database.connection());
      QVERIFY(
          explain.exec(QStringLiteral("EXPLAIN EXECUTE lookup(%1)").arg(literals.join(QLatin1Char(',')))));
      while (explain.next()) plan += explain.value(0).toString() + QLatin1Char('\n');
    } else {
      // SQLite's plan puts its step descriptions in the detail column, which is collected line by
      // line.
      Query explain(database, QStringLiteral("EXPLAIN QUERY PLAN ") + statement);
      for (const QString& parameter : parameters) explain.add(parameter);
      explain.exec();
      while (explain.next()) plan += explain.value(QStringLiteral("detail")).toString() + QLatin1Char('\n');
    }
    // Case is ignored, so a pattern written in lower case matches however a plan writes the name.
    QVERIFY2(plan.contains(QRegularExpression(QStringLiteral("\\b") + index + QStringLiteral("\\b"),
                                              QRegularExpression::CaseInsensitiveOption)),
             qPrintable(plan));
  }

  void existingSqliteFileIsNeverReplaced() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Book.db"));
    schema::createSqliteFile(path);
    {
      // Opened inside a scope, so the connection closes before the file is hashed.
      const db::Database database = db::Database::openSqlite(path);
      Query(database, QStringLiteral("INSERT INTO Readers (Code) VALUES ('R1')")).exec();
    }
    const QByteArray before = fileDigest(path);
    // A second creation on the same path must throw, and the file's bytes must stay the same.
    QVERIFY_THROWS_EXCEPTION(db::DbError, schema::createSqliteFile(path));
    QCOMPARE(fileDigest(path), before);
  }

  void failedSqliteCreationLeavesNoFile() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Book.db"));
    // The second statement refers to a missing table, so creation fails part-way.
    QVERIFY_THROWS_EXCEPTION(
        db::DbError, schema::createSqliteFile(path, {QStringLiteral("CREATE TABLE A (x INTEGER)"),
                                                     QStringLiteral("INSERT INTO Missing VALUES (1)")}));
    // A path inside a folder that does not exist fails as well.
    QVERIFY_THROWS_EXCEPTION(db::DbError,
                             schema::createSqliteFile(folder.filePath(QStringLiteral("no/Book.db"))));
    // Neither failure leaves a file in the folder, hidden files such as journals included.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
  }

  void existingPostgresDatabaseIsNeverReplaced_data() {
    QTest::addColumn<int>("engine");
    QTest::newRow("postgres") << int(db::Dialect::Postgres);
  }
  void existingPostgresDatabaseIsNeverReplaced() {
    LIBRARY_TEST_DATABASE(fixture);
    Query(fixture.database(), QStringLiteral("INSERT INTO Readers (Code) VALUES ('R1')")).exec();
    // Creating over the fixture's existing database throws, and its row survives.
    QVERIFY_THROWS_EXCEPTION(db::DbError, schema::createPostgresDatabase(fixture.postgresSettings()));
    QCOMPARE(count(fixture.database(), QStringLiteral("SELECT count(*) FROM Readers")), 1);

    // A database name that the failing creation below would use.
    ScratchDatabase failed(QStringLiteral("failed"));
    QVERIFY_THROWS_EXCEPTION(
        db::DbError,
        schema::createPostgresDatabase(failed.settings, {QStringLiteral("CREATE TABLE A (x integer)"),
                                                         QStringLiteral("INSERT INTO Missing VALUES (1)")}));
    // The failed script leaves no database behind, not even an empty one.
    QVERIFY(!schema::postgresDatabaseExists(failed.settings));
  }

  // The network edition's script file builds what the schema tool builds.
  void networkScriptBuildsTheSameDatabase_data() {
    QTest::addColumn<int>("engine");
    QTest::newRow("postgres") << int(db::Dialect::Postgres);
  }
  void networkScriptBuildsTheSameDatabase() {
    LIBRARY_TEST_DATABASE(fixture);
    QTemporaryDir folder;
    // An empty list means the tool failed or timed out.
    const QStringList statements = networkScript(folder.path());
    QVERIFY(!statements.isEmpty());
    // A second run never overwrites the file.
    const QByteArray written = fileDigest(folder.filePath(QStringLiteral("Book.sql")));
    // Exit code 1 on a second run, with the file's digest unchanged.
    QCOMPARE(
        QProcess::execute(QStringLiteral(LIBRARY_SCHEMA_TOOL),
                          {QStringLiteral("--postgres-script"), folder.filePath(QStringLiteral("Book.sql"))}),
        1);
    QCOMPARE(fileDigest(folder.filePath(QStringLiteral("Book.sql"))), written);

    ScratchDatabase scripted(QStringLiteral("script"));
    // An empty UTF-8 database from template0, so the script alone determines everything in it.
    maintenanceConnection().execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'")
                                        .arg(scripted.settings.database));
    {
      const db::Database database = db::Database::openPostgres(scripted.settings);
      schema::runScript(database, statements);
      // Columns, types, defaults, keys, identities, collations and indexes all match the
      // tool-built database.
      QCOMPARE(catalogueText(database), catalogueText(fixture.database()));
      for (const schema::Table& table : description().tables) {
        const QString rows = QStringLiteral("SELECT count(*) FROM %1").arg(table.name);
        // Every table holds the same number of installation rows.
        QVERIFY2(count(database, rows) == count(fixture.database(), rows), qPrintable(table.name));
      }
      QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM FanctionList")), 50);
      // The identity counter continues right after the installation row, so the new ID is 2 as on
      // a tool-built database.
      Query(database, QStringLiteral("INSERT INTO ReaderType (Name) VALUES ('x')")).exec();
      QCOMPARE(count(database, QStringLiteral("SELECT max(ID) FROM ReaderType")), 2);
    }
  }

  // The upgrade widens CZRYB.Pass of an old database to hold a hash, keeping every row, id,
  // index, trigger and view; a second run changes nothing.
  void upgradeWidensOperatorPasswords_data() { testsupport::addEngineRows(); }
  void upgradeWidensOperatorPasswords() {
    LIBRARY_TEST_DATABASE(fixture);
    // 31 characters of prefix plus 64 makes 95, too long for the old width of 40 but within the
    // new 128.
    const QString hash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$") + QString(64, QLatin1Char('h'));
    // The old database differs from the present one only in CZRYB.Pass being 40 wide.
    const OldDatabase old(fixture.dialect(), scriptWithNarrowPasswords(fixture.dialect()));
    QString rowsBefore;
    {
      const db::Database database = old.open();
      // A password with spaces and an empty one; the row snapshot must keep both exactly.
      Query(database,
            QStringLiteral("INSERT INTO CZRYB (Id, Code, Pass, Name) VALUES (7, 'li', ' pw ', '李四')"))
          .exec();
      Query(database,
            QStringLiteral("INSERT INTO CZRYB (Id, Code, Pass, Name) VALUES (12, 'wang', '', '王五')"))
          .exec();
      // A view, and on SQLite a trigger, on CZRYB; both must survive the upgrade.
      database.execute(QStringLiteral("CREATE VIEW operator_names AS SELECT Code, Name FROM CZRYB"));
      if (!database.isPostgres())
        database.execute(
            QStringLiteral("CREATE TRIGGER czryb_named AFTER INSERT ON CZRYB "
                           "BEGIN UPDATE CZRYB SET Name = 'x' WHERE Id = new.Id AND Name IS NULL; END"));
      QVERIFY(!setPassword(database, 7, hash).isEmpty());  // the old width holds
      // Taken after the failed update, so the rows compared later are the old database's own.
      rowsBefore = operatorRows(database);
    }

    // Runs the tool as a separate process, after the scope above closed its connection.
    const auto [exitCode, output] = old.upgrade();
    QCOMPARE(exitCode, 0);
    QCOMPARE(output, QStringLiteral("upgraded CZRYB.Pass: 40 -> 128\n"));
    {
      const db::Database database = old.open();
      // Every row and id is unchanged.
      QCOMPARE(operatorRows(database), rowsBefore);
      // After the upgrade the catalogue matches a database built from the present definition,
      // indexes included.
      QCOMPARE(catalogueText(database), catalogueText(fixture.database()));
      QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM operator_names WHERE Code = 'li'")), 1);
      // The 95-character hash now fits.
      QCOMPARE(setPassword(database, 7, hash), QString());
      // 129 characters are refused and 128 accepted, so the new limit is exactly 128.
      QVERIFY(!setPassword(database, 7, QString(129, QLatin1Char('x'))).isEmpty());
      QCOMPARE(setPassword(database, 7, QString(128, QLatin1Char('x'))), QString());
      if (!database.isPostgres()) {
        // The file passes SQLite's own consistency check.
        QCOMPARE(Query(database, QStringLiteral("PRAGMA integrity_check")).scalar().toString(),
                 QStringLiteral("ok"));
        // The trigger still fires: a row inserted without a Name gets 'x'.
        Query(database, QStringLiteral("INSERT INTO CZRYB (Id, Code) VALUES (13, 'zhao')")).exec();
        QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM CZRYB WHERE Id = 13 AND Name = 'x'")),
                 1);
      }
    }

    // A second run reports nothing to do and exits 0.
    const auto [again, said] = old.upgrade();
    QCOMPARE(again, 0);
    QCOMPARE(said, QStringLiteral("nothing to upgrade\n"));
    // A database made by this definition has nothing to upgrade either.
    QVERIFY(schema::upgradeDatabase(fixture.database()).isEmpty());
  }

  // A workstation holding the operator table past the upgrade's wait: the upgrade says the
  // database is busy, as a SQLite file locked does, and changes nothing; later it goes through.
  void upgradeWhileAWorkstationHoldsTheTable_data() {
    QTest::addColumn<int>("engine");
    QTest::newRow("postgres") << 0;
  }
  void upgradeWhileAWorkstationHoldsTheTable() {
    LIBRARY_TEST_DATABASE(fixture);
    const OldDatabase old(db::Dialect::Postgres, scriptWithNarrowPasswords(db::Dialect::Postgres));
    // All check constraints of CZRYB as one text, in name order, to tell whether the upgrade
    // touched them.
    const QString widths = QStringLiteral(
        "SELECT string_agg(pg_get_constraintdef(oid), ';' ORDER BY conname) FROM pg_constraint "
        "WHERE conrelid = 'czryb'::regclass AND contype = 'c'");
    // A connection standing in for a workstation, left open for the rest of the test.
    const db::Database workstation = old.open();
    const QString before = Query(workstation, widths).scalar().toString();
    {
      // The read inside an open transaction keeps a lock on CZRYB, which conflicts with the
      // exclusive lock that altering the table needs.
      db::Transaction reading(workstation);
      QCOMPARE(count(workstation, QStringLiteral("SELECT count(*) FROM CZRYB")), 1);
      // The tool runs while the lock is held. It must give up with exit code 1 and the busy
      // message rather than wait.
      const auto [exitCode, output] = old.upgrade();
      QCOMPARE(exitCode, 1);
      QCOMPARE(output, QStringLiteral("数据库正忙，请稍后再试！\n"));
      // Committing releases the lock.
      reading.commit();
    }
    // The constraints are exactly as before, and still the 40-character width.
    QCOMPARE(Query(workstation, widths).scalar().toString(), before);
    QVERIFY(before.contains(QStringLiteral("<= 40")));
    // With the lock gone, the same upgrade goes through.
    QCOMPARE(old.upgrade().second, QStringLiteral("upgraded CZRYB.Pass: 40 -> 128\n"));
  }

  // A rebuild that cannot finish leaves the table as it was.
  void failedUpgradeChangesNothing() {
    // The loosened script lets Code exceed 20 characters, so a row can be stored that the rebuilt
    // table will refuse.
    const OldDatabase old(db::Dialect::Sqlite, scriptWithNarrowPasswords(db::Dialect::Sqlite, true));
    QString rowsBefore;
    QString definitionBefore;
    // The table's CREATE statement, compared before and after to show the definition was not
    // replaced.
    const QString definition = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'CZRYB'");
    {
      const db::Database database = old.open();
      // A code longer than the present width: it cannot move into the rebuilt table.
      Query(database, QStringLiteral("INSERT INTO CZRYB (Id, Code, Pass) VALUES (7, ?, 'pw')"))
          .add(QString(25, QLatin1Char('c')))
          .exec();
      rowsBefore = operatorRows(database);
      // Both snapshots are taken in a scope that closes the connection before the tool runs.
      definitionBefore = Query(database, definition).scalar().toString();
    }
    // The 25-character code stops the rebuild, and the tool must exit with 1 and say why.
    const auto [exitCode, output] = old.upgrade();
    QCOMPARE(exitCode, 1);
    QVERIFY(!output.isEmpty());
    const db::Database database = old.open();
    // Rows and definition are as before, so the failed rebuild was undone completely.
    QCOMPARE(operatorRows(database), rowsBefore);
    QCOMPARE(Query(database, definition).scalar().toString(), definitionBefore);
    // No helper object with "upgrade" in its name remains in the file.
    QCOMPARE(
        count(database, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE '%upgrade%'")), 0);
    // The index on Code still exists after the rebuild was rolled back.
    QCOMPARE(
        count(database, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'ix_czryb_code'")),
        1);

    // A missing file is refused, not created.
    const QString missing = old.folder->filePath(QStringLiteral("missing.db"));
    // Upgrading a file that does not exist throws, and no file is created at that path.
    QVERIFY_THROWS_EXCEPTION(db::DbError, schema::upgradeSqliteFile(missing));
    QVERIFY(!QFile::exists(missing));
  }
};

// No GUI is needed, so main runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
