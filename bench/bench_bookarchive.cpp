// How the book archive register behaves on a library of 1,000,000 books in 111 classes (the
// root, 10 classes below it, 10 leaves of 10,000 books below each): opening the window,
// choosing the root (every book), sorting by title, and choosing a leaf, with the program's
// resident size, on either engine:
//   bench_bookarchive --engine sqlite --file large.db
//   bench_bookarchive --engine postgres --database library_bench   (LIBRARY_TEST_PG_* name the server)
// A library without classes has them added and its books filed under the leaves first (this
// writes to the library: use a copy).
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "LargeLibrary.h"
#include "ResidentSize.h"
#include "admin/classes/ClassTreeView.h"
#include "books/archive/TTSDACSHForm.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridTableView.h"
#include "platform/prompt/Prompt.h"
#include "shell/ProgramValues.h"

namespace {

constexpr int kTopClasses = 10;
constexpr int kLeavesEach = 10;

void report(const char* what, qint64 milliseconds, const QString& detail = {}) {
  std::printf("  %-40s %7lld ms  %s\n", what, static_cast<long long>(milliseconds), qPrintable(detail));
  std::fflush(stdout);
}

QString memory() {
  return QStringLiteral("resident %1 MiB, peak %2 MiB")
      .arg(bench::ResidentSize::currentMiB(), 0, 'f', 0)
      .arg(bench::ResidentSize::peakMiB(), 0, 'f', 0);
}

QString two(int number) {
  return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

qint64 scalar(const db::Database& database, const QString& statement) {
  return db::Query(database, statement).scalar().toLongLong();
}

void addClass(const db::Database& database, const QString& lvCode, const QVariant& parent) {
  db::Query(database, QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) "
                                     "VALUES (?, ?, ?, ?)"))
      .add(lvCode)
      .add(parent)
      .add(QStringLiteral("C") + lvCode.mid(2))
      .add(QStringLiteral("分类") + lvCode)
      .exec();
}

// The leaves are added last, one after another, so that their Ids follow each other.
void addClassesAndFileBooks(const db::Database& database) {
  db::Transaction transaction(database);
  addClass(database, QStringLiteral("00"), QVariant(QMetaType(QMetaType::QString)));
  for (int top = 1; top <= kTopClasses; ++top)
    addClass(database, QStringLiteral("00") + two(top), QStringLiteral("00"));
  for (int top = 1; top <= kTopClasses; ++top)
    for (int leaf = 1; leaf <= kLeavesEach; ++leaf)
      addClass(database, QStringLiteral("00") + two(top) + two(leaf), QStringLiteral("00") + two(top));
  const qint64 firstLeaf =
      scalar(database, QStringLiteral("SELECT Id FROM BookTypeDetail WHERE LvCode = '000101'"));
  db::Query(database, QStringLiteral("UPDATE TSDA SET TypeId = ? + (ID - 1) % ?"))
      .add(firstLeaf)
      .add(kTopClasses * kLeavesEach)
      .exec();
  database.execute(QStringLiteral(
      "UPDATE TSDA SET TypeCode = (SELECT b.LvCode FROM BookTypeDetail b WHERE b.Id = TSDA.TypeId)"));
  transaction.commit();
  if (database.isPostgres()) database.execute(QStringLiteral("ANALYZE TSDA"));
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

void run(const db::Database& database) {
  if (scalar(database, QStringLiteral("SELECT count(*) FROM BookTypeDetail")) == 0) {
    QElapsedTimer timer;
    timer.start();
    addClassesAndFileBooks(database);
    report("classes added, books filed (not timed)", timer.elapsed());
  }
  report("books", 0, QString::number(scalar(database, QStringLiteral("SELECT count(*) FROM TSDA"))));
  shell::ProgramValues values;
  values.database = database;
  bench::ResidentSize::resetPeak();
  report("before the window", 0, memory());

  QElapsedTimer timer;
  timer.start();
  books::TTSDACSHForm window(values);
  window.resize(1400, 900);
  window.show();
  QApplication::processEvents();
  platform::BatchTable& books = window.archive().books();
  report("open the register (the second class)", timer.restart(),
         QStringLiteral("%1 books; %2").arg(books.rowCount()).arg(memory()));

  // The rest of the rows follow the first ones.
  const qint64 root = chooseClass(window, QStringLiteral("00"));
  report("choose the root: first rows shown", root, QStringLiteral("%1 books").arg(books.rowCount()));
  timer.restart();
  books.readRemainingRows();
  report("choose the root: every row read", root + timer.restart(),
         QStringLiteral("%1 books; %2").arg(books.rowCount()).arg(memory()));

  timer.restart();
  books.setSortKeys({platform::SortKey{books.columnOf(QStringLiteral("Name")), Qt::DescendingOrder}});
  window.TSDADBGridEh->view()->viewport()->repaint();
  report("sort by 图书名称", timer.restart(), memory());

  const qint64 leaf = chooseClass(window, QStringLiteral("000505"));
  report("choose a leaf class", leaf, QStringLiteral("%1 books; %2").arg(books.rowCount()).arg(memory()));
  const qint64 again = chooseClass(window, QStringLiteral("000707"));
  report("choose another leaf class", again, QStringLiteral("%1 books").arg(books.rowCount()));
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
