// counter_drawer document|record NAME COUNT TODAY sqlite PATH
// counter_drawer document|record NAME COUNT TODAY postgres HOST PORT USER DATABASE
// Opens its own connection, prints "ready", waits for a line on standard input, then draws
// COUNT values, pausing briefly after each, and prints one per line.
#include <QCoreApplication>
#include <QDate>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <exception>

#include "common/Counters.h"
#include "platform/Clock.h"
#include "platform/db/DbError.h"

namespace {

db::Database open(const QStringList& arguments) {
  if (arguments.at(5) == QLatin1String("sqlite")) return db::Database::openSqlite(arguments.at(6));
  db::PostgresSettings settings;
  settings.host = arguments.at(6);
  settings.port = arguments.at(7).toInt();
  settings.user = arguments.at(8);
  settings.database = arguments.at(9);
  return db::Database::openPostgres(settings);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  if (arguments.size() < 7) {
    std::fprintf(stderr, "usage: counter_drawer document|record NAME COUNT TODAY ENGINE...\n");
    return 2;
  }
  try {
    const bool documents = arguments.at(1) == QLatin1String("document");
    const QString name = arguments.at(2);
    const int count = arguments.at(3).toInt();
    platform::setWorkstationTodayForTesting(QDate::fromString(arguments.at(4), Qt::ISODate));
    const db::Database database = open(arguments);

    QTextStream out(stdout);
    out << "ready" << Qt::endl;
    QTextStream in(stdin);
    in.readLine();
    for (int i = 0; i < count; ++i) {
      if (documents)
        out << common::NextDocumentNumber(database, name) << '\n';
      else
        out << common::NextRecordId(database, name) << '\n';
      // A desk does some work between two draws; it also lets the other drawer in.
      QThread::usleep(500);
    }
    out.flush();
    return 0;
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
  return 1;
}
