// database_visitor PATH
// Opens the SQLite file, prints the number of rows of its table Saves, and closes the file: the
// last connection to close folds the log into the file and deletes it.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (application.arguments().size() != 2) {
    std::fprintf(stderr, "usage: database_visitor PATH\n");
    return 2;
  }
  try {
    const db::Database database = db::Database::openSqlite(application.arguments().at(1));
    db::Query count(database, QStringLiteral("SELECT count(*) FROM Saves"));
    count.exec();
    count.next();
    QTextStream(stdout) << count.value(0).toInt() << Qt::endl;
    return 0;
  } catch (const db::DbError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.text()));
  }
  return 1;
}
