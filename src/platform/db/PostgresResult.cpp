/*
 * Runs statements for PostgresDriver and serves their rows to Qt. prepare() numbers the "?"
 * placeholders, then in one pipelined trip prepares the statement under a generated name and
 * describes it, keeping its parameter types and columns. exec() converts the bound values by those
 * types and runs the named statement; reset() sends plain text by the simple protocol.
 * takeFirstResult() collects the answer: whole in current_, or, for forward-only reads with
 * columns, one row at a time, with the driver told this result is streaming so the next statement
 * on the connection cuts it off. A write that opens a transaction travels with its held-back BEGIN
 * through runAfterBegin().
 */
#include "platform/db/PostgresResult.h"

#include <libpq-fe.h>

#include <QSqlField>
#include <functional>

#include "platform/db/DbError.h"
#include "platform/db/PostgresDriver.h"
#include "platform/db/PostgresValues.h"

Q_DECLARE_OPAQUE_POINTER(PGresult*)
Q_DECLARE_METATYPE(PGresult*)

namespace db {

namespace {

// libpq drops the connection on a parameter description longer than 30,000 bytes: 6 bytes of
// header and 4 a parameter.
constexpr int kMostParameters = (30000 - 6) / 4;

// "?" placeholders as the server numbers them ($1, $2, ...), outside quotes and comments;
// `placeholders` counts them.
QByteArray numberedPlaceholders(const QString& statement, int& placeholders) {
  // Worked through: "WHERE a = '?' AND b = ? -- ?\n AND c = ?" becomes "... '?' ... $1 -- ?\n ...
  // $2" and sets placeholders to 2. A doubled quote inside a literal closes and reopens it, so the
  // state stays right.
  const QByteArray text = statement.toUtf8();
  QByteArray numbered;
  numbered.reserve(text.size() + 16);
  placeholders = 0;
  char quote = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      numbered += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      numbered += c;
    } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      const qsizetype end = text.indexOf('\n', i);
      const qsizetype stop = end < 0 ? text.size() : end;
      numbered += text.mid(i, stop - i);
      // The loop's ++i then lands on the newline, which is copied as an ordinary character.
      i = stop - 1;
    } else if (c == '?') {
      numbered += '$' + QByteArray::number(++placeholders);
    } else {
      numbered += c;
    }
  }
  return numbered;
}

// A statement that writes or locks rows: it returns no more rows than it changed or locked.
bool writesOrLocks(const QString& statement) {
  // Only the leading verb or a "FOR UPDATE" anywhere counts; "  update t ..." is true, while a
  // statement opening with WITH is true only when it contains FOR UPDATE.
  const QStringView text = QStringView(statement).trimmed();
  for (const char* verb : {"INSERT", "UPDATE", "DELETE"})
    if (text.startsWith(QLatin1String(verb), Qt::CaseInsensitive)) return true;
  return text.contains(QLatin1String("FOR UPDATE"), Qt::CaseInsensitive);
}

// A result, cleared when it goes.
struct ResultHolder {
  // Destroyed at the end of each loop pass in prepare(), so every result is cleared whichever case
  // the switch takes.
  PGresult* result;
  ~ResultHolder() { PQclear(result); }
};

}  // namespace

PostgresResult::PostgresResult(const PostgresDriver* driver) : QSqlResult(driver) {}

PostgresResult::~PostgresResult() {
  // Ending the stream first frees the connection for the DEALLOCATE in freeStatement().
  clearRows();
  freeStatement();
}

const PostgresDriver* PostgresResult::postgres() const {
  return static_cast<const PostgresDriver*>(driver());
}

QVariant PostgresResult::handle() const {
  return QVariant::fromValue(current_);
}

// Called by the driver when another statement needs the connection. The remaining rows are
// discarded, and cutOff_ makes the next fetch report an error instead of a normal end of rows.
void PostgresResult::cutOff() {
  if (!streaming_) return;
  drainStream();
  cutOff_ = true;
}

// The flags are cleared and the driver told before draining, and results are read until null so
// the connection can accept a new command.
void PostgresResult::drainStream() {
  const PostgresDriver* driver = postgres();
  streaming_ = false;
  rowPending_ = false;
  if (!driver) return;
  driver->streamingEnded(this);
  if (PGconn* connection = driver->connection())
    while (PGresult* left = PQgetResult(connection)) PQclear(left);
}

void PostgresResult::clearRows() {
  if (streaming_) drainStream();
  PQclear(current_);
  current_ = nullptr;
  // A result run again reads normally.
  cutOff_ = false;
}

void PostgresResult::freeStatement() {
  if (name_.isEmpty()) return;
  // The name is cleared before anything is sent, so a failed DEALLOCATE is never repeated. On a
  // dead connection nothing is sent, since prepared statements end with the session.
  const QByteArray name = std::exchange(name_, {});
  const PostgresDriver* driver = postgres();
  if (!driver || !driver->connection() || PQstatus(driver->connection()) != CONNECTION_OK) return;
  // This ends another result's stream and sends a held-back BEGIN before the DEALLOCATE.
  driver->takeConnection();
  PQclear(PQexec(driver->connection(), "DEALLOCATE " + name));
}

void PostgresResult::columnsFrom(PGresult* result) {
  columns_.clear();
  // Rows are asked for in binary only when every column's type reads binary: one column of another
  // type makes the whole row text, and no columns leaves it true. recordMade_ makes record()
  // rebuild.
  binaryRows_ = true;
  for (int column = 0; column < PQnfields(result); ++column) {
    columns_.push_back({PQfname(result, column), PQftype(result, column)});
    binaryRows_ = binaryRows_ && postgres()->readsBinary(PQftype(result, column));
  }
  recordMade_ = false;
}

PGconn* PostgresResult::readyConnection(bool keepBegin) {
  const PostgresDriver* driver = postgres();
  PGconn* connection = driver ? driver->connection() : nullptr;
  if (!connection) {
    setLastError(QSqlError(QString(), failure::notConnected().text(), QSqlError::ConnectionError));
    return nullptr;
  }
  // Two distinct failures: no connection at all, or the held-back BEGIN failing.
  if (!driver->takeConnection(keepBegin)) {
    setLastError(driver->errorOf(nullptr, QSqlError::TransactionError));
    return nullptr;
  }
  return connection;
}

bool PostgresResult::prepare(const QString& statement) {
  clearRows();
  // The old name is deallocated before a new one is made.
  freeStatement();
  PGconn* connection = readyConnection();
  if (!connection) return false;
  const PostgresDriver* driver = postgres();
  int parameters = 0;
  const QByteArray text = numberedPlaceholders(statement, parameters);
  if (parameters > kMostParameters) {
    // Refused before it is sent, so the connection stays.
    setLastError(QSqlError(
        QString(), QStringLiteral("语句有%1个参数，超过了%2个的上限").arg(parameters).arg(kMostParameters),
        QSqlError::StatementError));
    return false;
  }
  const QByteArray name = driver->nextStatementName();
  // The statement and the question of its types in one round trip.
  const bool sent = PQenterPipelineMode(connection) == 1 &&
                    PQsendPrepare(connection, name, text, 0, nullptr) == 1 &&
                    PQsendDescribePrepared(connection, name) == 1 && PQpipelineSync(connection) == 1;
  QSqlError failure;
  bool described = false;
  // Each of the two statements answers with a result and a null; the sync ends the trip.
  for (int answers = 0, ends = 0; sent && answers < 3 && ends <= 2;) {
    PGresult* next = PQgetResult(connection);
    if (!next) {
      if (PQstatus(connection) != CONNECTION_OK) break;
      ++ends;
      continue;
    }
    const ResultHolder result{next};
    ++answers;
    switch (PQresultStatus(next)) {
      case PGRES_COMMAND_OK:
        // The second answer is Describe's, which gives the parameter types and columns.
        if (answers == 2) {
          parameterTypes_.clear();
          for (int parameter = 0; parameter < PQnparams(next); ++parameter)
            parameterTypes_.push_back(PQparamtype(next, parameter));
          columnsFrom(next);
          described = true;
        }
        break;
      case PGRES_PIPELINE_SYNC:
        answers = 3;
        break;
      case PGRES_PIPELINE_ABORTED:
        break;
      default:
        if (!failure.isValid()) failure = driver->errorOf(next, QSqlError::StatementError);
        if (PQstatus(connection) != CONNECTION_OK) answers = 3;
    }
  }
  PQexitPipelineMode(connection);
  if (!sent && !failure.isValid()) failure = driver->errorOf(nullptr, QSqlError::StatementError);
  // Covers a trip that ended without a description and without any error result.
  if (!described && !failure.isValid()) failure = driver->errorOf(nullptr, QSqlError::StatementError);
  if (failure.isValid()) {
    setLastError(failure);
    // A statement parsed but never described is of no use: it goes with the connection.
    return false;
  }
  name_ = name;
  writesOrLocks_ = writesOrLocks(statement);
  return true;
}

bool PostgresResult::exec() {
  clearRows();
  setActive(false);
  setAt(QSql::BeforeFirstRow);
  if (name_.isEmpty()) {
    setLastError(QSqlError(QString(), QStringLiteral("语句没有准备好"), QSqlError::StatementError));
    return false;
  }
  const PostgresDriver* driver = postgres();
  // A transaction's first write goes with its BEGIN, in one round trip; its rows (those it
  // wrote or locked) come whole.
  const bool withBegin = writesOrLocks_ && driver && driver->beginHeldBack();
  PGconn* connection = readyConnection(withBegin);
  if (!connection) return false;
  const QList<QVariant>& values = boundValues();
  std::vector<postgres::Parameter> parameters;
  parameters.reserve(size_t(values.size()));
  std::vector<const char*> pointers;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (qsizetype i = 0; i < values.size(); ++i) {
    // Values beyond the described types get type 0; for example, a third value with two types
    // described.
    const unsigned type = size_t(i) < parameterTypes_.size() ? parameterTypes_[size_t(i)] : 0;
    parameters.push_back(postgres::parameterOf(values[i], type));
  }
  for (const postgres::Parameter& parameter : parameters) {
    // These pointers stay valid because parameters no longer changes after the first loop.
    pointers.push_back(parameter.null ? nullptr : parameter.bytes.constData());
    lengths.push_back(int(parameter.bytes.size()));
    formats.push_back(parameter.binary ? 1 : 0);
  }
  const auto send = [&] {
    return PQsendQueryPrepared(connection, name_, int(parameters.size()), pointers.data(), lengths.data(),
                               formats.data(), binaryRows_ ? 1 : 0) == 1;
  };
  if (withBegin) return runAfterBegin(connection, send);
  if (!send()) {
    setLastError(driver->errorOf(nullptr, QSqlError::StatementError));
    return false;
  }
  // Only forward-only statements with columns stream row by row; writes without columns come back
  // whole.
  return takeFirstResult(isForwardOnly() && !columns_.empty());
}

bool PostgresResult::runAfterBegin(PGconn* connection, const std::function<bool()>& send) {
  const PostgresDriver* driver = postgres();
  // The flag is dropped first, so a failure here never sends BEGIN again later.
  driver->dropHeldBackBegin();
  if (PQenterPipelineMode(connection) != 1) {
    setLastError(driver->errorOf(nullptr, QSqlError::StatementError));
    return false;
  }
  bool preparing = false;
  // BEGIN runs as a fixed prepared statement, and on its first use its preparation is queued too.
  const bool begun = driver->queueFixedStatement("BEGIN", 0, nullptr, &preparing);
  const bool queued = begun && send();
  // What was queued goes even when the statement could not be: the transaction is then begun,
  // as its guard takes it to be, and the statement fails.
  const bool synced = begun && PQpipelineSync(connection) == 1;
  QSqlError failure;
  if (!queued || !synced) failure = driver->errorOf(nullptr, QSqlError::StatementError);
  bool ran = false;
  if (synced) {
    // The preparation's answer and its null come ahead of BEGIN's answer.
    if (preparing) {
      PGresult* prepared = PQgetResult(connection);
      driver->preparationAnswered("BEGIN", PQresultStatus(prepared) == PGRES_COMMAND_OK);
      PQclear(prepared);
      PQclear(PQgetResult(connection));
    }
    // BEGIN's answer and the null after it.
    if (PGresult* answer = PQgetResult(connection)) {
      if (PQresultStatus(answer) != PGRES_COMMAND_OK && !failure.isValid())
        failure = driver->errorOf(answer, QSqlError::TransactionError);
      PQclear(answer);
      PQclear(PQgetResult(connection));
    }
    // Single-row mode is not used here, so the statement's rows come whole and reading stops at
    // its null.
    if (queued) ran = takeFirstResult(false);
    // The end of the trip.
    while (PGresult* end = PQgetResult(connection)) {
      const bool ended = PQresultStatus(end) == PGRES_PIPELINE_SYNC;
      PQclear(end);
      if (ended) break;
    }
  }
  PQexitPipelineMode(connection);
  // A failure of BEGIN or of the sends overrides the statement's result: its rows are dropped.
  if (failure.isValid()) {
    clearRows();
    setActive(false);
    setLastError(failure);
    return false;
  }
  return ran;
}

bool PostgresResult::reset(const QString& statement) {
  clearRows();
  setActive(false);
  setAt(QSql::BeforeFirstRow);
  PGconn* connection = readyConnection();
  if (!connection) return false;
  const PostgresDriver* driver = postgres();
  // The simple protocol: a text of several statements runs whole, its rows come as text.
  if (PQsendQuery(connection, statement.toUtf8().constData()) != 1) {
    setLastError(driver->errorOf(nullptr, QSqlError::StatementError));
    return false;
  }
  // Columns are taken from the first result, since this text was never described.
  columns_.clear();
  return takeFirstResult(isForwardOnly());
}

bool PostgresResult::takeFirstResult(bool singleRows) {
  const PostgresDriver* driver = postgres();
  PGconn* connection = driver->connection();
  // This has to come right after the send, before the first PQgetResult.
  if (singleRows) PQsetSingleRowMode(connection);
  QSqlError failure;
  // A text of several statements answers each; the last one's rows count, a failure anywhere fails.
  while (PGresult* next = PQgetResult(connection)) {
    const ExecStatusType status = PQresultStatus(next);
    // The first row stays in current_ as pending, and the rest stay on the connection for
    // streamNextRow().
    if (status == PGRES_SINGLE_TUPLE) {
      PQclear(current_);
      current_ = next;
      streaming_ = true;
      rowPending_ = true;
      driver->setStreaming(this);
      break;
    }
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK || status == PGRES_EMPTY_QUERY) {
      PQclear(current_);
      current_ = next;
      continue;
    }
    if (!failure.isValid()) failure = driver->errorOf(next, QSqlError::StatementError);
    PQclear(next);
  }
  if (!failure.isValid() && !current_) failure = driver->errorOf(nullptr, QSqlError::StatementError);
  if (failure.isValid()) {
    clearRows();
    setLastError(failure);
    return false;
  }
  // A prepared statement's columns are known since it was described.
  if (name_.isEmpty()) columnsFrom(current_);
  // A result with columns counts as a select, even one with zero rows.
  setSelect(PQnfields(current_) > 0);
  setActive(true);
  return true;
}

bool PostgresResult::streamNextRow() {
  // The first call hands over the row that takeFirstResult() already kept.
  if (rowPending_) {
    rowPending_ = false;
    return true;
  }
  const PostgresDriver* driver = postgres();
  PGconn* connection = driver ? driver->connection() : nullptr;
  PQclear(current_);
  current_ = nullptr;
  PGresult* next = connection ? PQgetResult(connection) : nullptr;
  const ExecStatusType status = next ? PQresultStatus(next) : PGRES_FATAL_ERROR;
  // Each further result holds one row; the final zero-row TUPLES_OK ends the stream normally, and
  // anything else, including no result at all, is an error.
  if (status == PGRES_SINGLE_TUPLE) {
    current_ = next;
    return true;
  }
  streaming_ = false;
  if (driver) driver->streamingEnded(this);
  if (status != PGRES_TUPLES_OK)
    setLastError(driver ? driver->errorOf(next, QSqlError::StatementError)
                        : QSqlError(QString(), failure::notConnected().text(), QSqlError::ConnectionError));
  PQclear(next);
  if (connection)
    while (PGresult* left = PQgetResult(connection)) PQclear(left);
  return false;
}

bool PostgresResult::fetchNext() {
  // A read that was cut off fails instead of passing for complete.
  if (cutOff_) {
    setLastError(
        QSqlError(QString(), QStringLiteral("读取未完成时连接被其他语句占用"), QSqlError::StatementError));
    return false;
  }
  if (streaming_ || rowPending_) {
    if (!streamNextRow()) return false;
    // From before the first row (negative) this goes to 0, otherwise one forward.
    setAt(at() < 0 ? 0 : at() + 1);
    return true;
  }
  if (!current_) return false;
  const int next = at() < 0 ? 0 : at() + 1;
  // For example, with 3 rows and at() at 2, next is 3 and there are no more rows.
  if (next >= PQntuples(current_)) return false;
  setAt(next);
  return true;
}

bool PostgresResult::fetch(int row) {
  // A stream only moves forward by one: at 4, fetch(5) reads on, while fetch(3) is false.
  if (streaming_ || cutOff_) return row == at() + 1 && fetchNext();
  if (!current_ || row < 0 || row >= PQntuples(current_)) return false;
  setAt(row);
  return true;
}

bool PostgresResult::fetchFirst() {
  if (at() == QSql::BeforeFirstRow) return fetchNext();
  return fetch(0);
}

bool PostgresResult::fetchLast() {
  // When whole, this goes to the last index; with no rows it is fetch(-1), which is false.
  if (!streaming_) return current_ && fetch(PQntuples(current_) - 1);
  // The last row streamed: every row before it is read and dropped.
  const PostgresDriver* driver = postgres();
  PGconn* connection = driver->connection();
  // Counting goes on from the pending row. For example, a pending row at 0 followed by two more
  // leaves at() at 2, with current_ holding the last row.
  if (rowPending_) {
    rowPending_ = false;
    setAt(at() < 0 ? 0 : at() + 1);
  }
  while (PGresult* next = PQgetResult(connection)) {
    if (PQresultStatus(next) == PGRES_SINGLE_TUPLE) {
      PQclear(current_);
      current_ = next;
      setAt(at() + 1);
      continue;
    }
    if (PQresultStatus(next) != PGRES_TUPLES_OK)
      setLastError(driver->errorOf(next, QSqlError::StatementError));
    PQclear(next);
  }
  streaming_ = false;
  driver->streamingEnded(this);
  return current_ != nullptr && !lastError().isValid();
}

QVariant PostgresResult::data(int column) {
  if (!current_ || column < 0 || column >= PQnfields(current_)) return {};
  const unsigned oid = PQftype(current_, column);
  const int row = rowOfCurrent();
  // A null comes back as an empty QVariant of the column's type, so callers still see the type.
  if (PQgetisnull(current_, row, column)) return QVariant(postgres::fieldType(oid));
  return postgres::valueOf(
      oid, PQfformat(current_, column) == 1,
      QByteArrayView(PQgetvalue(current_, row, column), PQgetlength(current_, row, column)),
      numericalPrecisionPolicy());
}

bool PostgresResult::isNull(int column) {
  if (!current_ || column < 0 || column >= PQnfields(current_)) return true;
  return PQgetisnull(current_, rowOfCurrent(), column) == 1;
}

int PostgresResult::size() {
  // The count is unknown (-1) while rows are still streaming or when the statement returns no
  // rows.
  if (!current_ || streaming_ || !isSelect()) return -1;
  return PQntuples(current_);
}

int PostgresResult::numRowsAffected() {
  if (!current_ || streaming_) return -1;
  const char* count = PQcmdTuples(current_);
  // PQcmdTuples is empty for commands that report no count, and that gives -1.
  return count && *count ? QByteArray(count).toInt() : -1;
}

QSqlRecord PostgresResult::record() const {
  // Built once per set of columns, because columnsFrom() resets recordMade_.
  if (!recordMade_) {
    record_.clear();
    for (const Column& column : columns_)
      record_.append(QSqlField(QString::fromUtf8(column.name), postgres::fieldType(column.oid)));
    recordMade_ = true;
  }
  return record_;
}

void PostgresResult::detachFromResultSet() {
  // Draining a stream frees the connection, and the prepared name is kept for another exec().
  clearRows();
}

}  // namespace db
