#pragma once

#include <QString>

#include "platform/db/Database.h"
#include "shell/startup/DbLinkSettings.h"

// The PostgreSQL test server as the network edition sees it: a login role with a password
// holding ";" and "=", reached over TCP, and the operating-system login on the socket folder.
namespace shelltest {

bool serverReachable();
db::Database maintenanceConnection();  // as the tests' superuser

QString roleName();
QString rolePassword();
// Creates the role once per process; dropped when the process ends.
void ensureRole();

QString tcpDataSource();     // "127.0.0.1:<port>"
QString socketDataSource();  // "<socket folder>:<port>", empty when LIBRARY_TEST_PG_SOCKET is unset

// Settings for the password login to the maintenance database with the right password.
shell::DbLinkSettings passwordLogin();
void dropDatabase(const QString& name);

}  // namespace shelltest

// Ends the test when the server is missing: a failure under test.sh, a skip elsewhere.
#define SHELL_REQUIRE_SERVER()                                                      \
  if (!shelltest::serverReachable()) {                                              \
    if (qEnvironmentVariableIntValue("LIBRARY_REQUIRE_POSTGRES"))                   \
      QFAIL("the PostgreSQL test server is not reachable");                         \
    QSKIP("no PostgreSQL test server (set LIBRARY_TEST_PG_HOST or run ./test.sh)"); \
  }

#define SHELL_REQUIRE_SOCKET()                                                            \
  SHELL_REQUIRE_SERVER();                                                                 \
  if (shelltest::socketDataSource().isEmpty()) {                                          \
    if (qEnvironmentVariableIntValue("LIBRARY_REQUIRE_POSTGRES"))                         \
      QFAIL("LIBRARY_TEST_PG_SOCKET must name the test server's socket folder");          \
    QSKIP("no socket folder of the PostgreSQL test server (set LIBRARY_TEST_PG_SOCKET)"); \
  }
