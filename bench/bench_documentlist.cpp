// The book order list as the order window reads it, on a year of orders: 100,000 orders dated
// over the year before the library's day (added when the library holds fewer), nearly all
// complete, one in a hundred still open. Times the list for the window's first month, for the
// whole year, and the order window made and painted. Options: those of LargeLibrary.h and
// --orders N.
//
//   build/release/bench/bench_documentlist --engine sqlite --file big.db
//   build/release/bench/bench_documentlist --engine postgres --database library_bench
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>

#include "LargeLibrary.h"
#include "ResidentSize.h"
#include "books/orders/BookOrders.h"
#include "books/orders/TTSDGGLForm.h"
#include "documents/DocumentList.h"
#include "platform/Clock.h"
#include "platform/db/BulkInsert.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"

namespace {

// Reads the number after --orders. It falls back to 100000 when the flag is missing or is last. A
// value that is not a number gives 0, and addOrders then adds nothing.
qint64 ordersWanted(const QStringList& arguments) {
  const qsizetype at = arguments.indexOf(QStringLiteral("--orders"));
  return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toLongLong() : 100000;
}

// Only tops the table up to `wanted`, numbering new rows from the current count, so a second run
// with the same count adds nothing. Each row goes back n % 365 days from today. The four-digit
// serial n / 365 + 1 keeps DGBH distinct among rows of the same day: n=0 and n=365 both fall on
// today, with serials 0001 and 0002.
void addOrders(const db::Database& database, qint64 wanted, const QDate& today) {
  const qint64 present =
      db::Query(database, QStringLiteral("SELECT count(*) FROM TSDG")).scalar().toLongLong();
  if (present >= wanted) return;
  std::printf("  adding %lld orders\n", static_cast<long long>(wanted - present));
  std::fflush(stdout);
  db::Transaction transaction(database);
  db::BulkInsert insert(
      database, QStringLiteral("TSDG"),
      {QStringLiteral("DGBH"), QStringLiteral("Name"), QStringLiteral("DGSL"), QStringLiteral("WCSL"),
       QStringLiteral("DGRQ"), QStringLiteral("DGRY"), QStringLiteral("State")},
      500);
  for (qint64 n = present; n < wanted; ++n) {
    const QDate day = today.addDays(-(n % 365));
    // One row in a hundred (n = 0, 100, 200, ...) stays open with state 0 and WCSL 0. The others
    // are complete, with WCSL equal to DGSL.
    const int state = n % 100 == 0 ? 0 : 2;
    insert.add({day.toString(QStringLiteral("yyyyMMdd")) +
                    QStringLiteral("%1").arg(n / 365 + 1, 4, 10, QLatin1Char('0')),
                QStringLiteral("订购图书%1").arg(n), 10, state == 2 ? 10 : 0, day, QStringLiteral("张三"),
                state});
  }
  // The flush comes before the commit, so rows still held by the 500-row insert go into the same
  // transaction.
  insert.flush();
  transaction.commit();
}

void measureList(const db::Database& database, const QString& what, const QDate& from, const QDate& to) {
  // The list is built before the timer starts, so only open() and its reading are timed.
  documents::DocumentList list(database, books::BookOrders::orderWindow());
  QElapsedTimer timer;
  timer.start();
  list.open(from, to);
  std::printf("  %-22s %6lld ms, %d orders\n", qPrintable(what), static_cast<long long>(timer.elapsed()),
              list.rows().rowCount());
}

void measureWindow(const db::Database& database) {
  shell::ProgramValues values;
  values.database = database;
  // The peak is reset before the window is built, so the printed growth covers construction,
  // showing, event processing and the grab.
  bench::ResidentSize::resetPeak();
  const double before = bench::ResidentSize::currentMiB();
  QElapsedTimer timer;
  timer.start();
  books::TTSDGGLForm window(values);
  window.resize(1400, 800);
  window.show();
  // An unexposed window is reported, but the timing still goes on and is printed.
  if (!QTest::qWaitForWindowExposed(&window)) std::printf("  (the window was not exposed)\n");
  QCoreApplication::processEvents();
  // grab() renders the window, so painting falls inside the time.
  window.grab();
  std::printf("  order window shown     %6lld ms, %d orders, peak resident size +%.1f MiB\n",
              static_cast<long long>(timer.elapsed()), window.Grid->model()->rowCount(),
              bench::ResidentSize::peakMiB() - before);
}

}  // namespace

int main(int argc, char** argv) {
  // With no platform chosen and no display, the offscreen platform lets the window run without a
  // screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (bench::answerHelp(application.arguments(),
                        QStringLiteral("bench_documentlist [library options] [--orders N]")))
    return 0;
  const bench::LibraryOptions options = bench::parseLibraryOptions(QApplication::arguments());
  const QDate today = bench::libraryToday();
  // The workstation clock is set to the library's day, so the window's dates agree with the ones
  // addOrders writes.
  platform::setWorkstationTodayForTesting(today);
  try {
    const db::Database database = bench::openLibraryPrinting(options);
    // `options.rest` holds the arguments that LargeLibrary's parser left, where --orders is looked
    // up.
    addOrders(database, ordersWanted(options.rest), today);
    measureList(database, QStringLiteral("list of the last month"), today.addMonths(-1), today);
    measureList(database, QStringLiteral("list of the year"), today.addYears(-1), today);
    measureWindow(database);
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
  return 0;
}
