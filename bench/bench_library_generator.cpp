// Makes a large library from a seed on either engine (see LargeLibrary.h for the options):
//   bench_library_generator --engine sqlite --file big.db [--books N --periodicals N ... --seed N]
//   bench_library_generator --engine postgres --database library_bench [...]
// An existing file or database is left as it is.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "LargeLibrary.h"
#include "platform/db/DbError.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (bench::answerHelp(
          application.arguments(),
          QStringLiteral(
              "bench_library_generator [library options]   (an existing complete library is left as it is)")))
    return 0;
  const bench::LibraryOptions options = bench::parseLibraryOptions(application.arguments());
  QElapsedTimer timer;
  timer.start();
  try {
    bench::openLibrary(
        options, [](const QString& line) { std::printf("%s\n", qPrintable(line)), std::fflush(stdout); });
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
  std::printf("ready after %.1f s\n", static_cast<double>(timer.elapsed()) / 1000.0);
  return 0;
}
