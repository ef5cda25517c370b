/*
 * Runs the baseline desk's statements straight through sqlite3. The constructor reads the
 * synchronous setting from a regular library connection and opens the file read-write without
 * creating it. It then applies that setting, turns foreign keys off, and prepares every statement
 * once with '$' turned into '?'. run binds values by their type, collects each row as text bytes,
 * and resets the statement for its next use. fail turns the connection's latest error into
 * std::runtime_error.
 */
#include "SqliteBaselineDesk.h"

#include <QSqlQuery>
#include <stdexcept>

namespace bench {

namespace {

// The synchronous setting the desk's own connection runs with.
int desksSynchronousSetting(const LibraryOptions& options) {
  // This connection closes again when the function returns. Only its setting is kept.
  const db::Database desk = connectLibrary(options);
  QSqlQuery query(desk.connection());
  if (!query.exec(QStringLiteral("PRAGMA synchronous")) || !query.next())
    throw std::runtime_error("the desk's synchronous setting cannot be read");
  return query.value(0).toInt();
}

}  // namespace

SqliteBaselineDesk::SqliteBaselineDesk(const LibraryOptions& options, int readerId) : BaselineDesk(readerId) {
  const int synchronous = desksSynchronousSetting(options);
  if (sqlite3_open_v2(options.file.toUtf8().constData(), &connection_, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK)
    fail();
  // Waits up to 30 seconds for locks held by other connections before a step fails as busy.
  sqlite3_busy_timeout(connection_, 30000);
  execute("PRAGMA foreign_keys = OFF");
  execute(QStringLiteral("PRAGMA synchronous = %1").arg(synchronous).toUtf8().constData());
  for (int statement = 0; statement < StatementCount; ++statement) {
    // "$1" becomes "?1", a numbered parameter that sqlite3 binds at that same index.
    const QByteArray text = statementText(static_cast<Statement>(statement), db::Dialect::Sqlite)
                                .replace(QLatin1Char('$'), QLatin1Char('?'))
                                .toUtf8();
    if (sqlite3_prepare_v3(connection_, text.constData(), static_cast<int>(text.size()),
                           SQLITE_PREPARE_PERSISTENT, &statements_[static_cast<size_t>(statement)],
                           nullptr) != SQLITE_OK)
      fail();
  }
}

SqliteBaselineDesk::~SqliteBaselineDesk() {
  for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
  sqlite3_close(connection_);
}

void SqliteBaselineDesk::fail() const {
  throw std::runtime_error(sqlite3_errmsg(connection_));
}

void SqliteBaselineDesk::execute(const char* statement) {
  if (sqlite3_exec(connection_, statement, nullptr, nullptr, nullptr) != SQLITE_OK) fail();
}

BaselineDesk::Rows SqliteBaselineDesk::run(Statement statement, const std::vector<QVariant>& values) {
  sqlite3_stmt* prepared = statements_[static_cast<size_t>(statement)];
  for (size_t i = 0; i < values.size(); ++i) {
    const QVariant& value = values[i];
    const int index = static_cast<int>(i) + 1;
    // Int and LongLong bind as 64-bit integers and Double as a double. Anything else binds as
    // UTF-8 text, which SQLITE_TRANSIENT copies, because `text` dies at the end of this block.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
      sqlite3_bind_int64(prepared, index, value.toLongLong());
    } else if (value.typeId() == QMetaType::Double) {
      sqlite3_bind_double(prepared, index, value.toDouble());
    } else {
      const QByteArray text = value.toString().toUtf8();
      sqlite3_bind_text(prepared, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
  }
  Rows rows;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(prepared)) == SQLITE_ROW) {
    const int columnCount = sqlite3_column_count(prepared);
    std::vector<QByteArray> columns;
    columns.reserve(static_cast<size_t>(columnCount));
    // A NULL column gives a null pointer with 0 bytes, which becomes an empty QByteArray.
    for (int column = 0; column < columnCount; ++column)
      columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(prepared, column)),
                           sqlite3_column_bytes(prepared, column));
    rows.push_back(std::move(columns));
  }
  // The statement is reset and unbound before the step result is checked, so it is ready for its
  // next run even when fail() throws.
  sqlite3_reset(prepared);
  sqlite3_clear_bindings(prepared);
  if (step != SQLITE_DONE) fail();
  return rows;
}

}  // namespace bench
