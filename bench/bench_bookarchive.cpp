// How the book archive register behaves on a library of 1,000,000 books in 111 classes (the
// root, 10 classes below it, 10 leaves of 10,000 books below each): opening the window,
// choosing the root (every book), sorting by title, and choosing a leaf, with the program's
// resident size; then, beside it, the opening of the two windows that read a whole list of the
// same library when they open: the periodical register (every periodical, narrowed to a class
// on the client) and the withdrawal window (its look-up list of every book). On either engine:
//   bench_bookarchive --engine sqlite --file large.db
//   bench_bookarchive --engine postgres --database library_bench   (LIBRARY_TEST_PG_* name the server)
// A library without classes has them added and its books filed under the leaves first (this
// writes to the library: use a copy).
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "BookClasses.h"
#include "LargeLibrary.h"
#include "ResidentSize.h"
#include "admin/classes/ClassTreeView.h"
#include "books/archive/TTSDACSHForm.h"
#include "books/withdrawal/TTSZXGLForm.h"
#include "periodicals/archive/PeriodicalArchive.h"
#include "periodicals/archive/TQKDACSHForm.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "shell/ProgramValues.h"

namespace {

// A window's opening: until its first rows show, until every row is in, and its peak size.
struct Opening {
  QString window;
  qint64 rows = 0;
  qint64 firstRows = 0;
  qint64 wholeList = 0;
  double peakMiB = 0;
};

void report(const char* what, qint64 milliseconds, const QString& detail = {}) {
  std::printf("  %-40s %7lld ms  %s\n", what, static_cast<long long>(milliseconds), qPrintable(detail));
  std::fflush(stdout);
}

QString memory() {
  return QStringLiteral("resident %1 MiB, peak %2 MiB")
      .arg(bench::ResidentSize::currentMiB(), 0, 'f', 0)
      .arg(bench::ResidentSize::peakMiB(), 0, 'f', 0);
}

qint64 scalar(const db::Database& database, const QString& statement) {
  return db::Query(database, statement).scalar().toLongLong();
}

// Chooses the class of `lvCode` as a click in the tree does, and waits until the list shows.
qint64 chooseClass(books::TTSDACSHForm& window, const QString& lvCode) {
  platform::BatchTable& classes = window.archive().classes();
  int row = 0;
  while (row < classes.rowCount() && classes.value(row, QStringLiteral("LvCode")).toString() != lvCode) ++row;
  QElapsedTimer timer;
  timer.start();
  classes.setCurrentRow(row);
  window.TSDADBGridEh->view()->viewport()->repaint();
  QApplication::processEvents();
  return timer.elapsed();
}

// Shows the window and waits until it is drawn; the time from `timer`'s start.
qint64 shown(QWidget& window, QElapsedTimer& timer) {
  window.resize(1400, 900);
  window.show();
  QApplication::processEvents();
  return timer.elapsed();
}

Opening measureBookRegister(const shell::ProgramValues& values) {
  bench::ResidentSize::resetPeak();
  report("before the window", 0, memory());
  QElapsedTimer timer;
  timer.start();
  books::TTSDACSHForm window(values);
  const qint64 opened = shown(window, timer);
  platform::BatchTable& books = window.archive().books();
  report("open the register (the second class)", opened,
         QStringLiteral("%1 books; %2").arg(books.rowCount()).arg(memory()));

  // The rest of the rows follow the first ones.
  Opening opening{QStringLiteral("book register, the root")};
  opening.firstRows = chooseClass(window, QStringLiteral("00"));
  report("choose the root: first rows shown", opening.firstRows,
         QStringLiteral("%1 books").arg(books.rowCount()));
  timer.restart();
  books.readRemainingRows();
  opening.wholeList = opening.firstRows + timer.restart();
  opening.rows = books.rowCount();
  opening.peakMiB = bench::ResidentSize::peakMiB();
  report("choose the root: every row read", opening.wholeList,
         QStringLiteral("%1 books; %2").arg(books.rowCount()).arg(memory()));

  timer.restart();
  books.setSortKeys({platform::SortKey{books.columnOf(QStringLiteral("Name")), Qt::DescendingOrder}});
  window.TSDADBGridEh->view()->viewport()->repaint();
  report("sort by 图书名称", timer.restart(), memory());

  const qint64 leaf = chooseClass(window, QStringLiteral("000505"));
  report("choose a leaf class", leaf, QStringLiteral("%1 books; %2").arg(books.rowCount()).arg(memory()));
  const qint64 again = chooseClass(window, QStringLiteral("000707"));
  report("choose another leaf class", again, QStringLiteral("%1 books").arg(books.rowCount()));
  return opening;
}

Opening measurePeriodicalRegister(const shell::ProgramValues& values) {
  bench::ResidentSize::resetPeak();
  QElapsedTimer timer;
  timer.start();
  periodicals::TQKDACSHForm window(values);
  Opening opening{QStringLiteral("periodical register")};
  opening.firstRows = shown(window, timer);
  platform::BatchTable& rows = window.archive().periodicals();
  report("open the register: first rows shown", opening.firstRows,
         QStringLiteral("%1 periodicals of the first class").arg(rows.rowCount()));
  rows.readRemainingRows();
  opening.wholeList = timer.restart();
  opening.peakMiB = bench::ResidentSize::peakMiB();
  rows.setRowFilter({});
  opening.rows = rows.rowCount();
  report("open the register: whole list", opening.wholeList,
         QStringLiteral("%1 periodicals; %2").arg(opening.rows).arg(memory()));
  platform::BatchTable& classes = window.archive().classes();
  timer.restart();
  classes.setCurrentRow(classes.rowCount() / 2);
  window.QKDADBGridEh->view()->viewport()->repaint();
  QApplication::processEvents();
  report("choose another class", timer.elapsed(), QStringLiteral("%1 periodicals").arg(rows.rowCount()));
  return opening;
}

Opening measureWithdrawalWindow(const shell::ProgramValues& values, qint64 bookCount) {
  bench::ResidentSize::resetPeak();
  QElapsedTimer timer;
  timer.start();
  books::TTSZXGLForm window(values);
  Opening opening{QStringLiteral("withdrawal window, its book list"), bookCount};
  opening.firstRows = shown(window, timer);
  opening.wholeList = opening.firstRows;  // the book list is read whole before the window shows
  opening.peakMiB = bench::ResidentSize::peakMiB();
  report("open the window with its book list", opening.firstRows,
         QStringLiteral("%1 books; %2").arg(bookCount).arg(memory()));
  return opening;
}

void summarize(const QList<Opening>& openings) {
  std::printf("\n  %-36s %9s %12s %12s %10s\n", "opening", "rows", "first rows", "whole list", "peak");
  for (const Opening& opening : openings)
    std::printf("  %-36s %9lld %9lld ms %9lld ms %6.0f MiB\n", qPrintable(opening.window),
                static_cast<long long>(opening.rows), static_cast<long long>(opening.firstRows),
                static_cast<long long>(opening.wholeList), opening.peakMiB);
  std::fflush(stdout);
}

void run(const db::Database& database) {
  QElapsedTimer filing;
  filing.start();
  if (bench::fileBooksInClasses(database)) report("classes added, books filed (not timed)", filing.elapsed());
  const qint64 bookCount = scalar(database, QStringLiteral("SELECT count(*) FROM TSDA"));
  report("books", 0, QString::number(bookCount));
  shell::ProgramValues values;
  values.database = database;
  values.OperatorName = QStringLiteral("系统管理员");
  QList<Opening> openings;
  std::printf("The book register\n");
  openings.append(measureBookRegister(values));
  std::printf("The periodical register\n");
  openings.append(measurePeriodicalRegister(values));
  std::printf("The withdrawal window\n");
  openings.append(measureWithdrawalWindow(values, bookCount));
  summarize(openings);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (bench::answerHelp(application.arguments(), QStringLiteral("bench_bookarchive [library options]")))
    return 0;
  platform::Prompt::scriptAnswers({});  // a failure is printed, not shown
  const bench::LibraryOptions options = bench::parseLibraryOptions(application.arguments());
  try {
    const db::Database database = bench::openLibrary(options, [](const QString& line) {
      std::printf("  generating: %s\n", qPrintable(line)), std::fflush(stdout);
    });
    std::printf("%s\n", database.isPostgres() ? "PostgreSQL" : "SQLite");
    run(database);
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
  for (const platform::ShownPrompt& prompt : platform::Prompt::takeShown())
    std::printf("  shown: %s\n", qPrintable(prompt.text));
  return 0;
}
