// How the book class editor behaves with 5,000 classes over 1,000,000 books: opening the
// window, expanding the whole tree, and saving a renumbering of a subtree of 100 classes that
// holds 100,000 books (their TypeCode moves with it; each run moves the subtree between two
// parents in turn), on either engine:
//   bench_classes --engine sqlite --file classes-library.db
//   bench_classes --engine postgres --database library_bench_classes   (LIBRARY_TEST_PG_* name the server)
// A missing library is generated first (1,000,000 books, no loans) and its classes added; an
// existing one is used as it is, so the figures of a second run leave the generation out.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "LargeLibrary.h"
#include "admin/classes/ClassTreeView.h"
#include "admin/classes/TBookTypeForm.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompt.h"

namespace {

// 50 top classes of 9 classes of 10 classes each, under the root: 5,001 classes. The books of
// the first top class's 90 classes are the first 100,000; the others share the rest.
constexpr int kTopClasses = 50;
constexpr int kMiddleClasses = 9;
constexpr int kLeafClasses = 10;
constexpr qint64 kBooksOfFirstTop = 100000;

void report(const char* what, qint64 milliseconds, const QString& detail = {}) {
  std::printf("  %-44s %7lld ms  %s\n", what, static_cast<long long>(milliseconds), qPrintable(detail));
  std::fflush(stdout);
}

QString two(int number) {
  return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

qint64 scalar(const db::Database& database, const QString& statement) {
  return db::Query(database, statement).scalar().toLongLong();
}

void addClass(const db::Database& database, const QString& lvCode, const QString& parent) {
  db::Query(
      database,
      QStringLiteral("INSERT INTO BookTypeDetail (LvCode, ParentLvCode, Code, Name) VALUES (?, ?, ?, ?)"))
      .add(lvCode)
      .add(parent.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(parent))
      .add(lvCode.mid(2))
      .add(QStringLiteral("分类") + lvCode)
      .exec();
}

// Level by level, so that the classes of the first top class have the first leaf Ids.
void addClasses(const db::Database& database) {
  db::Transaction transaction(database);
  addClass(database, QStringLiteral("00"), QString());
  for (int top = 1; top <= kTopClasses; ++top)
    addClass(database, QStringLiteral("00") + two(top), QStringLiteral("00"));
  for (int top = 1; top <= kTopClasses; ++top)
    for (int middle = 1; middle <= kMiddleClasses; ++middle)
      addClass(database, QStringLiteral("00") + two(top) + two(middle), QStringLiteral("00") + two(top));
  for (int top = 1; top <= kTopClasses; ++top)
    for (int middle = 1; middle <= kMiddleClasses; ++middle)
      for (int leaf = 1; leaf <= kLeafClasses; ++leaf)
        addClass(database, QStringLiteral("00") + two(top) + two(middle) + two(leaf),
                 QStringLiteral("00") + two(top) + two(middle));
  const qint64 firstLeaf =
      scalar(database, QStringLiteral("SELECT min(Id) FROM BookTypeDetail WHERE LvCode = '00010101'"));
  const int leavesOfFirstTop = kMiddleClasses * kLeafClasses;
  const int otherLeaves = (kTopClasses - 1) * leavesOfFirstTop;
  db::Query(database, QStringLiteral("UPDATE TSDA SET TypeId = CASE WHEN ID <= ? THEN ? + (ID - 1) % ? "
                                     "ELSE ? + (ID - 1) % ? END"))
      .add(kBooksOfFirstTop)
      .add(firstLeaf)
      .add(leavesOfFirstTop)
      .add(firstLeaf + leavesOfFirstTop)
      .add(otherLeaves)
      .exec();
  database.execute(QStringLiteral(
      "UPDATE TSDA SET TypeCode = (SELECT b.LvCode FROM BookTypeDetail b WHERE b.Id = TSDA.TypeId)"));
  transaction.commit();
  // Each update left a dead copy of every book behind, which the measured save would wade through.
  if (database.isPostgres()) database.execute(QStringLiteral("VACUUM ANALYZE TSDA"));
}

// The first top class put under the second one, or back under the root, as an import that
// changed its parent leaves it: its level code no longer follows its parent's, so the next save
// renumbers it with its 99 classes and moves their 100,000 books. Returns the new parent.
QString moveFirstTop(const db::Database& database) {
  const QString name = QStringLiteral("分类0001");
  const QString parent =
      db::Query(database, QStringLiteral("SELECT ParentLvCode FROM BookTypeDetail WHERE Name = ?"))
          .add(name)
          .scalar()
          .toString();
  const QString next = parent == QLatin1String("00") ? QStringLiteral("0002") : QStringLiteral("00");
  db::Query(database, QStringLiteral("UPDATE BookTypeDetail SET ParentLvCode = ? WHERE Name = ?"))
      .add(next)
      .add(name)
      .exec();
  return next;
}

void run(const db::Database& database) {
  if (scalar(database, QStringLiteral("SELECT count(*) FROM BookTypeDetail")) == 0) {
    QElapsedTimer timer;
    timer.start();
    addClasses(database);
    report("classes added, books filed (not timed)", timer.elapsed());
  }
  report("classes", 0,
         QString::number(scalar(database, QStringLiteral("SELECT count(*) FROM BookTypeDetail"))));
  report("books", 0, QString::number(scalar(database, QStringLiteral("SELECT count(*) FROM TSDA"))));
  const QString oldCode =
      db::Query(database, QStringLiteral("SELECT LvCode FROM BookTypeDetail WHERE Name = ?"))
          .add(QStringLiteral("分类0001"))
          .scalar()
          .toString();
  const QString parent = moveFirstTop(database);

  QElapsedTimer timer;
  timer.start();
  admin::TBookTypeForm window(database);
  window.resize(1200, 800);
  window.show();
  QApplication::processEvents();
  report("open the editor", timer.restart(),
         QStringLiteral("%1 rows").arg(window.classes().classes().rowCount()));

  window.DeptdxDBTreeView->expandAll();
  window.DeptdxDBTreeView->viewport()->repaint();
  QApplication::processEvents();
  report("expand everything", timer.restart());

  const bool saved = window.saveRows();
  QApplication::processEvents();
  const qint64 saving = timer.restart();
  const QString newCode =
      db::Query(database, QStringLiteral("SELECT LvCode FROM BookTypeDetail WHERE Name = ?"))
          .add(QStringLiteral("分类0001"))
          .scalar()
          .toString();
  const qint64 moved =
      db::Query(database, QStringLiteral("SELECT count(*) FROM TSDA WHERE TypeCode >= ? AND TypeCode < ?"))
          .add(newCode)
          .add(newCode + QLatin1Char('~'))
          .scalar()
          .toLongLong();
  report("save the renumbering", saving,
         QStringLiteral("%1: %2 -> %3 under %4, %5 books under it")
             .arg(saved ? QStringLiteral("saved") : QStringLiteral("FAILED"), oldCode, newCode, parent)
             .arg(moved));
  QApplication::processEvents();
  window.DeptdxDBTreeView->viewport()->repaint();
  report("tree shown again", timer.restart());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (bench::answerHelp(application.arguments(),
                        QStringLiteral("bench_classes [library options]   (default --file "
                                       "classes-library.db, --database library_bench_classes)")))
    return 0;
  platform::Prompt::scriptAnswers({});  // a failure is printed, not shown
  QStringList arguments{application.arguments().value(0),
                        QStringLiteral("--file"),
                        QStringLiteral("classes-library.db"),
                        QStringLiteral("--database"),
                        QStringLiteral("library_bench_classes"),
                        QStringLiteral("--readers"),
                        QStringLiteral("10"),
                        QStringLiteral("--loans"),
                        QStringLiteral("0"),
                        QStringLiteral("--periodicals"),
                        QStringLiteral("0"),
                        QStringLiteral("--periodical-loans"),
                        QStringLiteral("0")};
  arguments << application.arguments().mid(1);
  const bench::LibraryOptions options = bench::parseLibraryOptions(arguments);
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
  const QList<platform::ShownPrompt> shown = platform::Prompt::takeShown();
  for (const platform::ShownPrompt& prompt : shown) std::printf("  shown: %s\n", qPrintable(prompt.text));
  return 0;
}
