#pragma once

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/db/Database.h"

namespace testsupport {

// Adds the column "engine" to a test's data table with one row per engine, tagged "sqlite"
// and "postgres". A test with cases of its own tags its rows "sqlite:case" and "postgres:case".
void addEngineRows();

// The engine named by the current data tag (the part before ":").
db::Dialect currentEngine();

// The PostgreSQL server the tests use (test.sh starts it; LIBRARY_TEST_PG_* name it).
db::PostgresSettings testServer();

// A fresh database of this system for one test case, made by the schema tool, dropped at the
// end. Under test.sh (LIBRARY_REQUIRE_POSTGRES=1) an unreachable server fails the test;
// elsewhere the PostgreSQL rows are skipped with a message.
class TestDatabase {
 public:
  explicit TestDatabase(db::Dialect dialect);
  TestDatabase() : TestDatabase(currentEngine()) {}
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  bool ready() const { return database_.isOpen(); }
  db::Database& database() { return database_; }
  db::Dialect dialect() const { return dialect_; }
  // Another connection to the same database: a second workstation.
  db::Database openAnother() const;
  // Ends the server session behind `database` from another connection, as a server restart
  // would, and waits until it is gone (PostgreSQL).
  void endSessionOf(const db::Database& database) const;
  // The next COMMIT on `database` for which `when` holds gets no answer, as when the server
  // goes away at that moment: on PostgreSQL the session ends before it goes out (nothing is
  // committed); on SQLite the transaction commits and db::CommitOutcomeUnknown is thrown all
  // the same. Later commits are answered.
  void loseNextCommitAnswer(const db::Database& database, std::function<bool()> when = {}) const;
  // Where it lives, for a second process.
  QString sqlitePath() const { return sqlitePath_; }
  db::PostgresSettings postgresSettings() const { return settings_; }

 private:
  db::Dialect dialect_;
  db::Database database_;
  std::unique_ptr<QTemporaryDir> folder_;
  QString sqlitePath_;
  db::PostgresSettings settings_;
};

}  // namespace testsupport

// Opens a fresh database for the current engine row, or ends the test (fail or skip).
#define LIBRARY_TEST_DATABASE(name)                                                 \
  testsupport::TestDatabase name;                                                   \
  if (!name.ready()) {                                                              \
    if (qEnvironmentVariableIntValue("LIBRARY_REQUIRE_POSTGRES"))                   \
      QFAIL("the PostgreSQL test server is not reachable");                         \
    QSKIP("no PostgreSQL test server (set LIBRARY_TEST_PG_HOST or run ./test.sh)"); \
  }
