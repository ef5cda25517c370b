// Creates a database of this system from its definition, or upgrades one made by an earlier one.
//   library-schema [--upgrade] --sqlite FILE
//   library-schema [--upgrade] --postgres DATABASE [--host H] [--port P] [--user U] [--password-env VAR]
//   library-schema --postgres-script FILE     (the network edition's schema-and-seed script)
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <stdexcept>

#include "platform/db/DbError.h"
#include "schema/DatabaseCreator.h"
#include "schema/SchemaScript.h"
#include "schema/SchemaUpgrade.h"

namespace {

// Refuses an existing file and returns 1; otherwise writes the complete PostgreSQL script as UTF-8
// and returns 1 if the final flush fails.
int writeScript(const QString& path) {
  QFile file(path);
  if (file.exists()) {
    QTextStream(stderr) << "refusing to overwrite " << path << "\n";
    return 1;
  }
  if (!file.open(QIODevice::WriteOnly)) {
    QTextStream(stderr) << "cannot write " << path << "\n";
    return 1;
  }
  file.write(schema::scriptText(schema::completeScript(db::Dialect::Postgres)).toUtf8());
  return file.flush() ? 0 : 1;
}

// Prints one line per upgrade step, or one notice when the list is empty, so a second run reports
// nothing to upgrade.
void reportUpgrade(const QStringList& done) {
  QTextStream out(stdout);
  if (done.isEmpty()) out << "nothing to upgrade\n";
  for (const QString& step : done) out << "upgraded " << step << "\n";
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Creates a library database; never overwrites one. With --upgrade, brings an existing "
                     "one up to this definition."));
  parser.addHelpOption();
  const QCommandLineOption sqlite(QStringLiteral("sqlite"), QStringLiteral("Standalone database file."),
                                  QStringLiteral("file"));
  const QCommandLineOption postgres(QStringLiteral("postgres"), QStringLiteral("PostgreSQL database name."),
                                    QStringLiteral("name"));
  const QCommandLineOption script(QStringLiteral("postgres-script"),
                                  QStringLiteral("Write the PostgreSQL script."), QStringLiteral("file"));
  const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server host or socket folder."),
                                QStringLiteral("host"));
  // Defaults to 5432 when --port is not given.
  const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."),
                                QStringLiteral("port"), QStringLiteral("5432"));
  const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name."), QStringLiteral("user"));
  // The password is read from the named environment variable, not taken from the command line
  // itself.
  const QCommandLineOption passwordVariable(QStringLiteral("password-env"),
                                            QStringLiteral("Environment variable holding the password."),
                                            QStringLiteral("variable"));
  const QCommandLineOption upgrade(QStringLiteral("upgrade"),
                                   QStringLiteral("Upgrade the existing database instead of creating one."));
  parser.addOptions({sqlite, postgres, script, host, port, user, passwordVariable, upgrade});
  // Handles --help and unknown options itself and exits before reaching the code below.
  parser.process(application);

  try {
    // Options are tried in a fixed order: --postgres-script comes before --sqlite, which comes
    // before --postgres, and the others given with it are ignored.
    if (parser.isSet(script)) return writeScript(parser.value(script));
    if (parser.isSet(sqlite)) {
      if (parser.isSet(upgrade))
        reportUpgrade(schema::upgradeSqliteFile(parser.value(sqlite)));
      else
        schema::createSqliteFile(parser.value(sqlite));
      return 0;
    }
    if (parser.isSet(postgres)) {
      db::PostgresSettings settings;
      settings.database = parser.value(postgres);
      settings.host = parser.value(host);
      // A port that is not a number converts to 0.
      settings.port = parser.value(port).toInt();
      settings.user = parser.value(user);
      if (parser.isSet(passwordVariable))
        settings.password = qEnvironmentVariable(parser.value(passwordVariable).toLocal8Bit().constData());
      // Without --user, the connection uses operating-system authentication instead of a user name
      // and password.
      settings.osAuthentication = settings.user.isEmpty();
      if (parser.isSet(upgrade))
        reportUpgrade(schema::upgradePostgresDatabase(settings));
      else
        schema::createPostgresDatabase(settings);
      return 0;
    }
  } catch (const db::DbError& error) {
    QTextStream(stderr) << error.text() << "\n";
    return 1;
  } catch (const std::exception& error) {
    QTextStream(stderr) << error.what() << "\n";
    return 1;
  }
  // Reached when none of --sqlite, --postgres or --postgres-script is given: prints the help and
  // exits with code 2.
  parser.showHelp(2);
}
