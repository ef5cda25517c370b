/*
 * Times how long plain libpq takes to read a list's rows, to set beside the same read through the
 * program's own layers. readWithPlainLibpq connects, then times the ordered statement in
 * single-row mode up to its first row and cancels the rest. It then times receiving every row,
 * either by the ordered statement whole or by the stored-order statement while a second connection
 * on its own thread fetches the key order. touchValues walks each value so that reading them is
 * part of the cost, and printBesidePlainLibpq prints a measured time beside the libpq one with
 * their ratio.
 */
#include "PlainLibpqRead.h"

#include <libpq-fe.h>

#include <QElapsedTimer>
#include <cstdio>
#include <future>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Throws std::runtime_error with libpq's message when the connection is not OK. The PGconn is
// already owned by `connection`, so PQfinish still frees it as the exception leaves.
Connection connect(const db::PostgresSettings& server, const QString& database) {
  const QByteArray host = server.host.toUtf8();
  const QByteArray port = QByteArray::number(server.port);
  const QByteArray user = server.user.toUtf8();
  const QByteArray password = server.password.toUtf8();
  const QByteArray name = database.toUtf8();
  // Parallel arrays that end in null. The values point into the QByteArrays above, which must live
  // until PQconnectdbParams returns. The final 0 keeps dbname a plain name rather than a
  // connection string.
  const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
  const char* values[] = {host.constData(),     port.constData(), user.constData(),
                          password.constData(), name.constData(), nullptr};
  Connection connection(PQconnectdbParams(keys, values, 0), &PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(connection.get()));
  return connection;
}

// Looks at every value, as a receiver that keeps them would.
qint64 touchValues(const PGresult* result) {
  // Null values count as 0 bytes, so the sum is the bytes of the non-null values in their received
  // form.
  qint64 bytes = 0;
  const int rows = PQntuples(result);
  const int columns = PQnfields(result);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      bytes += PQgetisnull(result, row, column) ? 0 : PQgetlength(result, row, column);
  return bytes;
}

qint64 untilFirstRow(PGconn* connection, const QByteArray& statement) {
  QElapsedTimer timer;
  timer.start();
  // Single-row mode must be set right after PQsendQuery and before any PQgetResult. A failure of
  // either call throws.
  if (!PQsendQuery(connection, statement.constData()) || !PQsetSingleRowMode(connection))
    throw std::runtime_error(PQerrorMessage(connection));
  qint64 first = -1;
  // PQgetResult is read until it returns null, so the connection is free for the next statement.
  // Each result is cleared at the end of its iteration.
  while (PGresult* raw = PQgetResult(connection)) {
    const Result result(raw, &PQclear);
    const ExecStatusType status = PQresultStatus(raw);
    // Only the first row is timed and triggers the cancel. Rows already on their way after it are
    // drained untouched.
    if (status == PGRES_SINGLE_TUPLE && first < 0) {
      touchValues(raw);
      first = timer.elapsed();
      // The rest is not wanted: the server stops sending it.
      PGcancel* cancel = PQgetCancel(connection);
      char error[256];
      // PQcancel's error text is not looked at. The error result that usually follows a cancel is
      // ignored by the next branch, because `first` is already set by then.
      PQcancel(cancel, error, sizeof error);
      PQfreeCancel(cancel);
    } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && first < 0) {
      throw std::runtime_error(PQerrorMessage(connection));
    }
  }
  // A statement with no rows gives the time until it completed.
  return first < 0 ? timer.elapsed() : first;
}

// Receives `statement` whole and looks at every value; returns its rows.
qint64 receiveWhole(PGconn* connection, const QByteArray& statement) {
  // PQexec returns only once the whole result is held in client memory.
  const Result result(PQexec(connection, statement.constData()), &PQclear);
  if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(connection));
  touchValues(result.get());
  return PQntuples(result.get());
}

// The rows as stored, while a second connection receives their keys in order, as the list does.
qint64 receiveRowsAndKeyOrder(PGconn* rowConnection, PGconn* keyConnection,
                              const ListStatements& statements) {
  const QByteArray keyOrder = statements.keyOrder.toUtf8();
  // std::launch::async runs the key read on another thread, at the same time as the row read
  // below. Each connection is used by one thread only. Capturing keyOrder by reference holds
  // because keys.get() waits before this function returns.
  std::future<qint64> keys = std::async(
      std::launch::async, [keyConnection, &keyOrder] { return receiveWhole(keyConnection, keyOrder); });
  const qint64 rows = receiveWhole(rowConnection, statements.rowsAsStored.toUtf8());
  // get() rethrows an exception from the key thread. Its row count is dropped: the rows come from
  // rowsAsStored.
  keys.get();
  return rows;
}

}  // namespace

PlainLibpqRead readWithPlainLibpq(const db::PostgresSettings& server, const QString& database,
                                  const ListStatements& statements) {
  const Connection connection = connect(server, database);
  const QByteArray ordered = statements.ordered.toUtf8();
  PlainLibpqRead read;
  // The first-row read uses the same connection before the whole read. Neither connect is inside a
  // timed span.
  read.firstRowMilliseconds = untilFirstRow(connection.get(), ordered);
  // Opened before the clock starts, as the first one is.
  const Connection keyConnection =
      statements.rowsAsStored.isEmpty() ? Connection(nullptr, &PQfinish) : connect(server, database);
  QElapsedTimer timer;
  timer.start();
  read.rows = keyConnection ? receiveRowsAndKeyOrder(connection.get(), keyConnection.get(), statements)
                            : receiveWhole(connection.get(), ordered);
  read.allRowsMilliseconds = timer.elapsed();
  return read;
}

void printBesidePlainLibpq(const char* what, qint64 milliseconds, qint64 plainMilliseconds) {
  // The ratio is 0.0 when the plain time is 0, avoiding a division by zero. For example, 150 ms
  // beside 100 ms prints 1.50x.
  std::printf("  %-34s %7lld ms  beside plain libpq %7lld ms (%.2fx)\n", what,
              static_cast<long long>(milliseconds), static_cast<long long>(plainMilliseconds),
              plainMilliseconds > 0 ? double(milliseconds) / double(plainMilliseconds) : 0.0);
  // Flushed at once so each line appears even when stdout is a pipe.
  std::fflush(stdout);
}

}  // namespace bench
