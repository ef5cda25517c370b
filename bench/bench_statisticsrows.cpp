// What a statistics list of a million rows costs: the memory its rows take once read, held
// column by column (RowSet) or, for comparison, as a QVariant per cell, and the time to read
// them and to sort them by a Chinese text. Each way runs in a program of its own, so that
// memory freed by one does not hide what the other takes.
//
//   build/release/bench/bench_statisticsrows [--rows 1000000] [--held columns|cells]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "ResidentSize.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "statistics/frame/RowSet.h"
#include "statistics/frame/StatisticsRows.h"

namespace {

void say(const char* what, double mib, qint64 ms) {
  std::printf("  %-36s %8.1f MiB %8lld ms\n", what, mib, static_cast<long long>(ms));
  std::fflush(stdout);
}

// Six columns as a ranking list has them: a number, a code, a Chinese title, a count, an
// amount and a date.
void fill(const db::Database& database, int rows) {
  db::Query(database,
            QStringLiteral("CREATE TABLE ranking (id INTEGER, code TEXT, name TEXT, copies INTEGER, "
                           "amount REAL, day TEXT)"))
      .exec();
  db::Query(database,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :rows) "
                           "INSERT INTO ranking SELECT i, printf('TS%08d', i), "
                           "char(19968 + i * 7919 % 20000) || char(19968 + i * 104729 % 20000) || '的故事第' "
                           "|| (i % 97) || '卷', i % 50, i * 0.25, date('2024-01-01', '+' || (i % 365) || ' "
                           "days') FROM n"))
      .bind(QStringLiteral(":rows"), rows)
      .exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  const auto option = [&arguments](const char* name, const QString& fallback) {
    const int at = arguments.indexOf(QString::fromLatin1(name));
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
  };
  const int rows = option("--rows", QStringLiteral("1000000")).toInt();
  const bool cells = option("--held", QStringLiteral("columns")) == QStringLiteral("cells");

  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("ranking.db"));
  QFile(path).open(QIODevice::WriteOnly);
  const db::Database database = db::Database::openSqlite(path);
  fill(database, rows);
  std::printf("%d rows x 6 columns, held %s\n", rows, cells ? "as a QVariant per cell" : "column by column");

  db::Query query(database,
                  QStringLiteral("SELECT id, code, name, copies, amount, day FROM ranking ORDER BY id"));
  bench::ResidentSize::resetPeak();
  const double before = bench::ResidentSize::currentMiB();
  QElapsedTimer clock;
  clock.start();
  query.exec();
  if (cells) {
    std::vector<QVariantList> held;
    while (query.next()) {
      QVariantList row;
      row.reserve(6);
      for (int field = 0; field < 6; ++field) row.append(query.value(field));
      held.push_back(std::move(row));
    }
    say("read", bench::ResidentSize::currentMiB() - before, clock.elapsed());
    say("peak", bench::ResidentSize::peakMiB() - before, 0);
    return 0;
  }
  statistics::RowSet read;
  statistics::RowSet::read(query, read);
  say("read", bench::ResidentSize::currentMiB() - before, clock.elapsed());
  statistics::StatisticsRows list;
  list.show(std::move(read));
  clock.restart();
  list.setSortKeys({{list.columnOf(QStringLiteral("name")), Qt::AscendingOrder}});
  say("shown, sorted by the title", bench::ResidentSize::currentMiB() - before, clock.elapsed());
  say("peak", bench::ResidentSize::peakMiB() - before, 0);
  return 0;
}
