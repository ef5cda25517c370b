// How soon 停止 ends the read of a query condition on a large library (made by LargeLibrary
// when missing): the costliest conditions the grammar takes, on the statement of the book
// query window (图书档案查询), each stopped after a second as the operator's 停止 does, three
// times; printed: how long the read went on after the stop, the longest of the three.
// Options: those of LargeLibrary.h.
//
//   build/release/bench/bench_conditionstop --engine sqlite --file big.db
//   build/release/bench/bench_conditionstop --engine postgres --database library_bench
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "LargeLibrary.h"
#include "archivetools/query/ConditionGrammar.h"
#include "archivetools/query/ConditionQuery.h"
#include "books/archive/BookArchiveKind.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/DbError.h"

namespace {

using archivetools::ConditionGrammar;

// `first` once, then `more` as often as the condition's length allows.
QString longest(const QString& first, const QString& more) {
  QString condition = first;
  while (condition.size() + more.size() <= ConditionGrammar::kLongestCondition) condition += more;
  return condition;
}

struct Shape {
  const char* name;
  QString condition;
};

QList<Shape> shapes() {
  // Each pattern has the engine try every place of the text against almost all of it.
  const QString pattern = "'%" + QString(ConditionGrammar::kLongestText - 3, u'a') + "b%'";
  const QString joined = "a.Name" + QStringLiteral(" || a.Name").repeated(ConditionGrammar::kMostJoins);
  return {
      {"longest patterns", longest(joined + " LIKE " + pattern, " OR a.Name LIKE " + pattern)},
      {"most terms", longest(QStringLiteral("lower(a.Name) LIKE '%q%r%s%'"),
                             QStringLiteral(" OR lower(a.BarCode) LIKE '%q%r%s%'"))},
      {"class name",
       longest(QStringLiteral("typeName LIKE '%q%r%s%'"), QStringLiteral(" OR typeName LIKE '%x%y%'"))},
  };
}

// Milliseconds from the stop until the read had ended, or -1 when it ended before.
qint64 stopLate(const db::Database& database, const QString& condition) {
  const books::BookArchiveKind kind = books::BookArchiveKind::archiveQuery();
  platform::BatchTable table(database);
  archivetools::ConditionQuery query(table, kind.conditionPrefix);
  qint64 late = -1;
  const auto stopAfterASecond = [&late](db::BackgroundWork& read) {
    read.start();
    QThread::msleep(1000);
    if (read.isFinished()) return;
    QElapsedTimer clock;
    clock.start();
    read.stop();
    read.wait();
    late = clock.elapsed();
  };
  query.open(kind.rows + QStringLiteral(" WHERE ("), condition, QStringLiteral(") ") + kind.order(), {},
             stopAfterASecond);
  if (!query.stopped() && !query.lastError().isEmpty())
    std::printf("  refused: %s\n", qPrintable(query.lastError()));
  return late;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (bench::answerHelp(application.arguments(), QStringLiteral("bench_conditionstop [library options]")))
    return 0;
  const bench::LibraryOptions options = bench::parseLibraryOptions(QCoreApplication::arguments());
  try {
    const db::Database database = bench::openLibraryPrinting(options);
    for (const Shape& shape : shapes()) {
      qint64 latest = -1;
      for (int run = 0; run < 3; ++run) latest = std::max(latest, stopLate(database, shape.condition));
      if (latest < 0)
        std::printf("%-18s %5lld chars: ended before the stop\n", shape.name, qint64(shape.condition.size()));
      else
        std::printf("%-18s %5lld chars: ended %lld ms after the stop\n", shape.name,
                    qint64(shape.condition.size()), latest);
    }
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return 1;
  }
  return 0;
}
