// Draws per second of the shared counters on each engine: every draw is one statement that
// commits by itself, so this is what a desk pays for a document number or a record id.
// PostgreSQL is measured when LIBRARY_TEST_PG_* name a server (see test.sh).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "LargeLibrary.h"
#include "common/Counters.h"
#include "platform/db/DbError.h"
#include "support/TestDatabase.h"

namespace {

template <typename Draw>
void measure(const char* engine, const char* what, int count, Draw draw) {
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < count; ++i) draw();
  const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  std::printf("%-9s %-17s %6d draws  %8.3f ms each  %8.0f per second\n", engine, what, count,
              1000.0 * seconds / count, count / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (bench::answerHelp(
          application.arguments(),
          QStringLiteral(
              "bench_counters [DRAWS]   (default 2000; PostgreSQL when LIBRARY_TEST_PG_* name a server)"),
          false))
    return 0;
  const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
  for (const db::Dialect dialect : {db::Dialect::Sqlite, db::Dialect::Postgres}) {
    const char* engine = dialect == db::Dialect::Sqlite ? "sqlite" : "postgres";
    try {
      testsupport::TestDatabase fixture(dialect);
      if (!fixture.ready()) {
        std::printf("%-9s no server\n", engine);
        continue;
      }
      const db::Database& database = fixture.database();
      // The loan desk's numbers: written at once by the loan, so drawn without waiting for the flush.
      measure(engine, "document numbers", count, [&] {
        common::NextDocumentNumber(database, QStringLiteral("TSJY"), common::NumberUse::WrittenAtOnce);
      });
      measure(engine, "record ids", count, [&] { common::NextRecordId(database, QStringLiteral("CZRYB")); });
    } catch (const db::DbError& error) {
      std::printf("%-9s %s\n", engine, qPrintable(error.text()));
    }
  }
  return 0;
}
