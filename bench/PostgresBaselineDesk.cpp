#include "PostgresBaselineDesk.h"

#include <stdexcept>
#include <string>

#include "support/TestDatabase.h"

namespace bench {

namespace {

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
  void check(PGconn* connection) const {
    const ExecStatusType status = PQresultStatus(result_);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      throw std::runtime_error(PQerrorMessage(connection));
  }

 private:
  PGresult* result_;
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
    const QByteArray text = statementText(static_cast<Statement>(statement), db::Dialect::Postgres).toUtf8();
    Result(PQprepare(connection_, statementName(statement).c_str(), text.constData(), 0, nullptr))
        .check(connection_);
  }
}

PostgresBaselineDesk::~PostgresBaselineDesk() {
  PQfinish(connection_);
}

BaselineDesk::Rows PostgresBaselineDesk::run(Statement statement, const std::vector<QVariant>& values) {
  std::vector<QByteArray> texts;
  std::vector<const char*> pointers;
  texts.reserve(values.size());
  for (const QVariant& value : values) texts.push_back(value.toString().toUtf8());
  for (const QByteArray& text : texts) pointers.push_back(text.constData());
  const Result result(PQexecPrepared(connection_, statementName(statement).c_str(),
                                     static_cast<int>(pointers.size()), pointers.data(), nullptr, nullptr,
                                     0));
  result.check(connection_);
  Rows rows;
  const int rowCount = PQntuples(result.get());
  const int columnCount = PQnfields(result.get());
  rows.reserve(static_cast<size_t>(rowCount));
  for (int row = 0; row < rowCount; ++row) {
    std::vector<QByteArray> columns;
    columns.reserve(static_cast<size_t>(columnCount));
    for (int column = 0; column < columnCount; ++column)
      columns.emplace_back(PQgetvalue(result.get(), row, column), PQgetlength(result.get(), row, column));
    rows.push_back(std::move(columns));
  }
  return rows;
}

}  // namespace bench
