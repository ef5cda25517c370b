#include "PlainLibpqRead.h"

#include <libpq-fe.h>

#include <QElapsedTimer>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Connection connect(const db::PostgresSettings& server, const QString& database) {
  const QByteArray host = server.host.toUtf8();
  const QByteArray port = QByteArray::number(server.port);
  const QByteArray user = server.user.toUtf8();
  const QByteArray password = server.password.toUtf8();
  const QByteArray name = database.toUtf8();
  const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
  const char* values[] = {host.constData(),     port.constData(), user.constData(),
                          password.constData(), name.constData(), nullptr};
  Connection connection(PQconnectdbParams(keys, values, 0), &PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(connection.get()));
  return connection;
}

// Looks at every value, as a receiver that keeps them would.
qint64 touchValues(const PGresult* result) {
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
  if (!PQsendQuery(connection, statement.constData()) || !PQsetSingleRowMode(connection))
    throw std::runtime_error(PQerrorMessage(connection));
  qint64 first = -1;
  while (PGresult* raw = PQgetResult(connection)) {
    const Result result(raw, &PQclear);
    const ExecStatusType status = PQresultStatus(raw);
    if (status == PGRES_SINGLE_TUPLE && first < 0) {
      touchValues(raw);
      first = timer.elapsed();
      // The rest is not wanted: the server stops sending it.
      PGcancel* cancel = PQgetCancel(connection);
      char error[256];
      PQcancel(cancel, error, sizeof error);
      PQfreeCancel(cancel);
    } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && first < 0) {
      throw std::runtime_error(PQerrorMessage(connection));
    }
  }
  return first < 0 ? timer.elapsed() : first;
}

}  // namespace

PlainLibpqRead readWithPlainLibpq(const db::PostgresSettings& server, const QString& database,
                                  const QString& statement) {
  const Connection connection = connect(server, database);
  const QByteArray text = statement.toUtf8();
  PlainLibpqRead read;
  read.firstRowMilliseconds = untilFirstRow(connection.get(), text);
  QElapsedTimer timer;
  timer.start();
  const Result result(PQexec(connection.get(), text.constData()), &PQclear);
  if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
    throw std::runtime_error(PQerrorMessage(connection.get()));
  touchValues(result.get());
  read.allRowsMilliseconds = timer.elapsed();
  read.rows = PQntuples(result.get());
  return read;
}

void printBesidePlainLibpq(const char* what, qint64 milliseconds, qint64 plainMilliseconds) {
  std::printf("  %-34s %7lld ms  beside plain libpq %7lld ms (%.2fx)\n", what,
              static_cast<long long>(milliseconds), static_cast<long long>(plainMilliseconds),
              plainMilliseconds > 0 ? double(milliseconds) / double(plainMilliseconds) : 0.0);
  std::fflush(stdout);
}

}  // namespace bench
