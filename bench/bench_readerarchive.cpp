// The reader register on a large library (made by LargeLibrary when missing), as the operator
// waits for it: the window made (the categories, the five card logs and every reader read) and
// shown and painted; then moving through readers, each move fetching the reader's photo and
// narrowing the card logs. Time and the peak of resident memory the opening adds. Options:
// those of LargeLibrary.h.
//
//   build/release/bench/bench_readerarchive --engine sqlite --file big.db
//   build/release/bench/bench_readerarchive --engine postgres --database library_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>

#include "LargeLibrary.h"
#include "ResidentSize.h"
#include "circulation/readers/TDZDAGLForm.h"
#include "platform/db/DbError.h"
#include "platform/grid/DataGrid.h"
#include "platform/model/DataSetModel.h"

namespace {

constexpr int movesMeasured = 200;

void measureOpening(const db::Database& database) {
  shell::ProgramValues values;
  values.database = database;
  bench::ResidentSize::resetPeak();
  const double before = bench::ResidentSize::currentMiB();
  QElapsedTimer timer;
  timer.start();
  circulation::TDZDAGLForm window(values);
  const qint64 made = timer.elapsed();
  window.resize(1400, 800);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) std::printf("  (the window was not exposed)\n");
  QCoreApplication::processEvents();
  window.grab();
  const qint64 shown = timer.elapsed();
  platform::DataSetModel* readers = window.dzdaDBGridEh->model();
  std::printf("  opening %6lld ms (lists read %lld ms), %d readers, peak resident size +%.1f MiB\n",
              static_cast<long long>(shown), static_cast<long long>(made), readers->rowCount(),
              bench::ResidentSize::peakMiB() - before);

  const int step = std::max(1, readers->rowCount() / movesMeasured);
  timer.restart();
  int moves = 0;
  for (int row = 0; row < readers->rowCount() && moves < movesMeasured; row += step, ++moves)
    readers->setCurrentRow(row);
  std::printf("  moving to another reader %.2f ms on average (%d moves)\n",
              moves == 0 ? 0.0 : double(timer.elapsed()) / moves, moves);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (bench::answerHelp(application.arguments(), QStringLiteral("bench_readerarchive [library options]")))
    return 0;
  const bench::LibraryOptions options = bench::parseLibraryOptions(QApplication::arguments());
  db::Database database;
  try {
    database = bench::openLibraryPrinting(options);
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
  measureOpening(database);
  return 0;
}
