#pragma once

#include <QString>

namespace testsupport {

// Stops and starts the PostgreSQL server test.sh runs (LIBRARY_TEST_PG_DATA, LIBRARY_TEST_PG_CTL,
// LIBRARY_TEST_PG_LOG, and LIBRARY_TEST_PG_RUN_AS when the tests run as root). A test that
// uses it must run alone: every other connection to the server breaks with it.
class TestServer {
 public:
  // Whether test.sh said how to control its server; empty when it did, else why not.
  static QString unavailableReason();
  // Each returns an empty text on success, else what pg_ctl said.
  static QString stop();
  // Stops it as a crash would: its processes end at once, nothing in its memory is written out.
  static QString stopImmediately();
  static QString start();

 private:
  static QString runControl(const QStringList& arguments);
};

}  // namespace testsupport

// Ends the test (fail under test.sh, skip elsewhere) when the server cannot be controlled.
#define LIBRARY_REQUIRE_SERVER_CONTROL()                                                        \
  if (const QString reason = testsupport::TestServer::unavailableReason(); !reason.isEmpty()) { \
    if (qEnvironmentVariableIntValue("LIBRARY_REQUIRE_POSTGRES")) QFAIL(qPrintable(reason));    \
    QSKIP(qPrintable(reason));                                                                  \
  }
