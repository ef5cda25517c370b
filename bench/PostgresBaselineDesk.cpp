/*
 * Runs the baseline desk's statements straight through libpq. The constructor connects with the
 * test server's host, port and user to the options' database, then prepares every statement under
 * a name made from its number. run executes one prepared statement with text values and copies its
 * rows into byte arrays. drawNumber sends BEGIN, DrawCommitWithoutFlush, the draw and COMMIT in
 * one pipeline with a single sync, reading their results in order. Result owns a PGresult and
 * turns a failing status into std::runtime_error.
 */
#include "PostgresBaselineDesk.h"

#include <stdexcept>
#include <string>

#include "support/TestDatabase.h"

namespace bench {

namespace {

// For example, statement 3 becomes "baseline3". The constructor and every execution must derive
// the name the same way, from the Statement's integer value.
std::string statementName(int statement) {
  return "baseline" + std::to_string(statement);
}

// Owns a result and fails unless it reports `expected` (or tuples, which any statement may return).
class Result {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  PGresult* get() const { return result_; }
  // A null result also throws, since PQresultStatus reports PGRES_FATAL_ERROR for null.
  void check(PGconn* connection) const {
    const ExecStatusType status = PQresultStatus(result_);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      throw std::runtime_error(PQerrorMessage(connection));
  }

 private:
  PGresult* result_;
};

// Values as libpq takes them: texts.
class Texts {
 public:
  // Reserving first keeps texts_ from reallocating. The pointers are taken only once every text is
  // in place, so they point at the final bytes. A null QVariant passes as an empty text, not as
  // SQL NULL.
  explicit Texts(const std::vector<QVariant>& values) {
    texts_.reserve(values.size());
    for (const QVariant& value : values) texts_.push_back(value.toString().toUtf8());
    for (const QByteArray& text : texts_) pointers_.push_back(text.constData());
  }
  int count() const { return static_cast<int>(pointers_.size()); }
  const char* const* pointers() const { return pointers_.data(); }

 private:
  std::vector<QByteArray> texts_;
  std::vector<const char*> pointers_;
};

}  // namespace

PostgresBaselineDesk::PostgresBaselineDesk(const LibraryOptions& options, int readerId)
    : BaselineDesk(readerId) {
  const db::PostgresSettings server = testsupport::testServer();
  const QByteArray host = server.host.toUtf8();
  const QByteArray port = QByteArray::number(server.port);
  const QByteArray user = server.user.toUtf8();
  const QByteArray database = options.database.toUtf8();
  const char* keys[] = {"host", "port", "user", "dbname", nullptr};
  const char* values[] = {host.constData(), port.constData(), user.constData(), database.constData(),
                          nullptr};
  connection_ = PQconnectdbParams(keys, values, 0);
  if (PQstatus(connection_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(connection_));
  for (int statement = 0; statement < StatementCount; ++statement) {
    // No parameter types are given, so the server infers them when preparing.
    const QByteArray text = statementText(static_cast<Statement>(statement), db::Dialect::Postgres).toUtf8();
    Result(PQprepare(connection_, statementName(statement).c_str(), text.constData(), 0, nullptr))
        .check(connection_);
  }
}

PostgresBaselineDesk::~PostgresBaselineDesk() {
  PQfinish(connection_);
}

BaselineDesk::Rows PostgresBaselineDesk::run(Statement statement, const std::vector<QVariant>& values) {
  const Texts texts(values);
  // Null lengths and formats mean every parameter is text. The final 0 asks for text results.
  const Result result(PQexecPrepared(connection_, statementName(statement).c_str(), texts.count(),
                                     texts.pointers(), nullptr, nullptr, 0));
  result.check(connection_);
  return rowsOf(result.get());
}

void PostgresBaselineDesk::send(Statement statement, const std::vector<QVariant>& values) {
  const Texts texts(values);
  if (PQsendQueryPrepared(connection_, statementName(statement).c_str(), texts.count(), texts.pointers(),
                          nullptr, nullptr, 0) != 1)
    throw std::runtime_error(PQerrorMessage(connection_));
}

BaselineDesk::Rows PostgresBaselineDesk::drawNumber(const std::vector<QVariant>& values) {
  // In pipeline mode the four sends go out together, and PQpipelineSync below flushes them with
  // one sync point.
  if (PQenterPipelineMode(connection_) != 1) throw std::runtime_error(PQerrorMessage(connection_));
  send(Begin, {});
  send(DrawCommitWithoutFlush, {});
  send(DrawNumber, values);
  send(Commit, {});
  if (PQpipelineSync(connection_) != 1) throw std::runtime_error(PQerrorMessage(connection_));
  Rows rows;
  // Each of the four statements yields one result and then a null. Index 2 is DrawNumber, the only
  // one whose rows are kept. The first failing result throws.
  for (int statement = 0; statement < 4; ++statement) {
    const Result result(PQgetResult(connection_));
    result.check(connection_);
    if (statement == 2) rows = rowsOf(result.get());
    PQclear(PQgetResult(connection_));  // the null that ends each statement's results
  }
  // After the four statements comes the sync result. Pipeline mode can be left only once
  // everything before it is read.
  const Result end(PQgetResult(connection_));
  if (PQresultStatus(end.get()) != PGRES_PIPELINE_SYNC || PQexitPipelineMode(connection_) != 1)
    throw std::runtime_error(PQerrorMessage(connection_));
  return rows;
}

// Values are copied in text form. For a NULL value libpq gives an empty string, so it becomes
// empty bytes.
BaselineDesk::Rows PostgresBaselineDesk::rowsOf(PGresult* result) {
  Rows rows;
  const int rowCount = PQntuples(result);
  const int columnCount = PQnfields(result);
  rows.reserve(static_cast<size_t>(rowCount));
  for (int row = 0; row < rowCount; ++row) {
    std::vector<QByteArray> columns;
    columns.reserve(static_cast<size_t>(columnCount));
    for (int column = 0; column < columnCount; ++column)
      columns.emplace_back(PQgetvalue(result, row, column), PQgetlength(result, row, column));
    rows.push_back(std::move(columns));
  }
  return rows;
}

}  // namespace bench
