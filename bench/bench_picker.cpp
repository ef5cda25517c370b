// The pickers' first opening on a large library (made by LargeLibrary when missing), as the
// operator waits for it at the desk: the window shown and painted with its first rows, then
// the rest of the rows read while the window waits for the operator; then a second opening,
// which reads nothing. Time and the peak of resident memory each opening adds; on PostgreSQL
// the first rows and all rows beside a plain libpq program running the picker's own statements
// the same way.
// Options: those of LargeLibrary.h.
//
//   build/release/bench/bench_picker --engine sqlite --file big.db
//   build/release/bench/bench_picker --engine postgres --database library_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <stdexcept>

#include "LargeLibrary.h"
#include "PlainLibpqRead.h"
#include "ResidentSize.h"
#include "circulation/pickers/TChooseBookForm.h"
#include "circulation/pickers/TChooseQKForm.h"
#include "circulation/pickers/TChooseReaderForm.h"
#include "platform/db/DbError.h"
#include "support/TestDatabase.h"

namespace {

using circulation::PickerForm;
using Opening = PickerForm& (*)(const db::Database&, QWidget*);

// Shows the picker as a caller does (without the modal loop) and waits until it is painted.
qint64 show(PickerForm& picker) {
  QElapsedTimer timer;
  timer.start();
  picker.show();
  if (!QTest::qWaitForWindowExposed(&picker)) std::printf("  (the window was not exposed)\n");
  QCoreApplication::processEvents();
  picker.grab();
  return timer.elapsed();
}

// Lets the picker read the rest of its rows, as it does while the operator looks.
void waitForEveryRow(PickerForm& picker) {
  while (picker.list().model()->isReading()) QCoreApplication::processEvents();
}

void measure(const char* name, Opening open, const db::Database& database, QWidget* caller,
             const QString& databaseName) {
  bench::ResidentSize::resetPeak();
  const double before = bench::ResidentSize::currentMiB();
  QElapsedTimer timer;
  timer.start();
  PickerForm& picker = open(database, caller);
  const qint64 made = timer.elapsed();
  const qint64 shown = show(picker);
  const int firstRows = picker.list().rowCount();
  waitForEveryRow(picker);
  const qint64 allRows = timer.elapsed();
  std::printf(
      "  %-8s first opening %6lld ms (list read %lld ms, %d rows shown), all %d rows in %lld ms, "
      "peak resident size +%.1f MiB\n",
      name, static_cast<long long>(made + shown), static_cast<long long>(made), firstRows,
      picker.list().rowCount(), static_cast<long long>(allRows), bench::ResidentSize::peakMiB() - before);
  if (database.isPostgres()) {
    const circulation::PickerListing& listing = picker.list().listing();
    const bench::PlainLibpqRead plain = bench::readWithPlainLibpq(
        testsupport::testServer(), databaseName, {listing.statement, listing.rowsAsStored, listing.keyOrder});
    bench::printBesidePlainLibpq("  first rows shown", made + shown, plain.firstRowMilliseconds);
    bench::printBesidePlainLibpq("  all rows in", allRows, plain.allRowsMilliseconds);
  }
  picker.hide();
  std::printf("  %-8s second opening %5lld ms\n", name, static_cast<long long>(show(picker)));
  picker.hide();
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (bench::answerHelp(application.arguments(), QStringLiteral("bench_picker [library options]"))) return 0;
  const bench::LibraryOptions options = bench::parseLibraryOptions(QApplication::arguments());
  db::Database database;
  try {
    database = bench::openLibraryPrinting(options);
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
  QWidget caller;
  try {
    measure(
        "books",
        [](const db::Database& d, QWidget* w) -> PickerForm& {
          return circulation::TChooseBookForm::instance(d, w);
        },
        database, &caller, options.database);
    measure(
        "readers",
        [](const db::Database& d, QWidget* w) -> PickerForm& {
          return circulation::TChooseReaderForm::instance(d, w);
        },
        database, &caller, options.database);
    measure(
        "issues",
        [](const db::Database& d, QWidget* w) -> PickerForm& {
          return circulation::TChooseQKForm::instance(d, w);
        },
        database, &caller, options.database);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "plain libpq: %s\n", error.what());
    return 1;
  }
  return 0;
}
