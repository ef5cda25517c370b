#pragma once

#include <QByteArray>
#include <QSqlRecord>
#include <QSqlResult>
#include <functional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db {

class PostgresDriver;

// One statement of a PostgresDriver connection and its rows. A prepared statement lives on the
// server under its name until this result goes. The rows of a forward-only read come one at a
// time as the server makes them: the first at once, and never all of a long list in memory
// twice. Another statement on the connection cuts such a read off (see PostgresDriver).
class PostgresResult : public QSqlResult {
 public:
  explicit PostgresResult(const PostgresDriver* driver);
  ~PostgresResult() override;

  // Another statement took the connection while this one's rows were still coming.
  void cutOff();
  QVariant handle() const override;

 protected:
  bool reset(const QString& statement) override;
  bool prepare(const QString& statement) override;
  bool exec() override;
  QVariant data(int column) override;
  bool isNull(int column) override;
  bool fetch(int row) override;
  bool fetchNext() override;
  bool fetchFirst() override;
  bool fetchLast() override;
  int size() override;
  int numRowsAffected() override;
  QSqlRecord record() const override;
  void detachFromResultSet() override;

 private:
  struct Column {
    QByteArray name;
    unsigned oid = 0;
  };

  const PostgresDriver* postgres() const;
  // The connection, ready for the next statement (see PostgresDriver::takeConnection()); null
  // (and the error set) when there is none.
  pg_conn* readyConnection(bool keepBegin = false);
  // Sends the transaction's held-back BEGIN and, in the same round trip, the statement `send`
  // sends; takes the statement's rows whole.
  bool runAfterBegin(pg_conn* connection, const std::function<bool()>& send);
  // Takes the first result of a statement just sent; false (and the error set) when it failed.
  bool takeFirstResult(bool singleRows);
  void columnsFrom(pg_result* result);
  // Reads the next row of a streaming read into current_; false at the end or on a failure.
  bool streamNextRow();
  // Drops the rows still coming and the results after them.
  void drainStream();
  void clearRows();
  void freeStatement();
  int rowOfCurrent() const { return streaming_ ? 0 : at(); }

  QByteArray name_;  // of the prepared statement on the server; empty when none
  std::vector<unsigned> parameterTypes_;
  std::vector<Column> columns_;
  mutable QSqlRecord record_;
  mutable bool recordMade_ = false;
  bool binaryRows_ = false;
  bool writesOrLocks_ = false;
  // Rows of the last run still coming from the server; current_ holds the one read last.
  bool streaming_ = false;
  bool cutOff_ = false;
  bool rowPending_ = false;  // current_ holds a streamed row next() has not yet stepped onto
  pg_result* current_ = nullptr;
};

}  // namespace db
