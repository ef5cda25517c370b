#pragma once

#include <QSqlDriver>
#include <QSqlError>
#include <map>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db {

class PostgresResult;

// A PostgreSQL connection run through libpq itself: statements prepared on the server under a
// name of their own, values passed and rows returned in binary form where the types allow, and
// the rows of a forward read taken one by one as the server makes them, and a transaction's
// BEGIN sent in one round trip with its first write. Its handle is libpq's connection (typed
// "PGconn*"), a result's handle the libpq result of its current row.
class PostgresDriver : public QSqlDriver {
 public:
  // The name it is registered under with QSqlDatabase.
  static QString driverName();
  // Registers the driver once per program; any thread.
  static void registerOnce();

  explicit PostgresDriver(QObject* parent = nullptr);
  ~PostgresDriver() override;

  bool hasFeature(DriverFeature feature) const override;
  // Options: "connect_timeout=N" (seconds; 0 waits without limit).
  bool open(const QString& database, const QString& user, const QString& password, const QString& host,
            int port, const QString& options) override;
  void close() override;
  QSqlResult* createResult() const override;
  QVariant handle() const override;
  QSqlRecord record(const QString& table) const override;

  pg_conn* connection() const { return connection_; }
  // A name no other statement of this connection has.
  QByteArray nextStatementName() const;
  // `result` reads rows still coming from the server; the next statement sent on the connection
  // ends that read first (the result then fails its next row rather than pass for complete).
  void setStreaming(PostgresResult* result) const { streaming_ = result; }
  // Ends a streaming read, if any, and leaves the connection ready for the next statement: a
  // transaction's BEGIN still held back goes first, unless `keepBegin` (the caller sends it with
  // its statement). False when that BEGIN failed.
  bool takeConnection(bool keepBegin = false) const;
  // A transaction begins with the next statement: its BEGIN goes in the same round trip as a
  // statement that writes or locks, before any other on its own.
  void beginWithNextStatement() const { beginHeldBack_ = true; }
  bool beginHeldBack() const { return beginHeldBack_; }
  // The held-back BEGIN is not needed after all (nothing ran in the transaction, or it goes
  // with a statement now); true when there was one.
  bool dropHeldBackBegin() const { return std::exchange(beginHeldBack_, false); }
  // The read of `result` is over; the connection is free.
  void streamingEnded(const PostgresResult* result) const;
  // Whether values of type `oid` are read in binary form: the built-in types PostgresValues
  // knows, and the extension's case-free text (a text in binary form too, its number this
  // database's own).
  bool readsBinary(unsigned oid) const;
  // The error of a failed result (or of the connection, when there is no result).
  QSqlError errorOf(pg_result* result, QSqlError::ErrorType type) const;

  // Queues `text` (numbered parameters, values as text) in the pipeline the caller has entered,
  // with text rows. The first time on this connection the statement is prepared under a name of
  // its own in the same trip, so the server parses and plans it once: `*preparing` then says so,
  // and the preparation's answer comes first and goes to preparationAnswered(). False when
  // libpq could not queue it.
  bool queueFixedStatement(const QByteArray& text, int count, const char* const* values,
                           bool* preparing) const;
  // Whether the server took the preparation queued for `text`; if not, it is prepared again the
  // next time.
  void preparationAnswered(const QByteArray& text, bool taken) const;

 private:
  void readTextLikeTypes();

  pg_conn* connection_ = nullptr;
  std::vector<unsigned> textLikeTypes_;
  mutable quint64 statementsNamed_ = 0;
  mutable PostgresResult* streaming_ = nullptr;
  mutable bool beginHeldBack_ = false;
  mutable std::map<QByteArray, QByteArray> fixedStatements_;  // text -> name on this connection
};

}  // namespace db
