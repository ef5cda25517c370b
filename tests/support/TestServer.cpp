/*
 * Stops and starts the PostgreSQL test server by running pg_ctl on the data folder that
 * environment variables name. When LIBRARY_TEST_PG_RUN_AS is set, runuser runs the command as that
 * user. Every operation returns empty text on success, else the error and pg_ctl's output.
 */
#include "support/TestServer.h"

#include <QProcess>
#include <QStringList>

namespace testsupport {

QString TestServer::unavailableReason() {
  // The first unset variable found is the one reported.
  for (const char* name : {"LIBRARY_TEST_PG_DATA", "LIBRARY_TEST_PG_CTL", "LIBRARY_TEST_PG_LOG"})
    if (qEnvironmentVariableIsEmpty(name))
      return QStringLiteral("cannot stop and start the PostgreSQL test server (%1 is not set; run ./test.sh)")
          .arg(QString::fromLatin1(name));
  return {};
}

QString TestServer::runControl(const QStringList& arguments) {
  QStringList command{qEnvironmentVariable("LIBRARY_TEST_PG_CTL"), QStringLiteral("-D"),
                      qEnvironmentVariable("LIBRARY_TEST_PG_DATA")};
  command += arguments;
  const QString runAs = qEnvironmentVariable("LIBRARY_TEST_PG_RUN_AS");
  if (!runAs.isEmpty())
    command =
        QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), runAs, QStringLiteral("--")} + command;
  QProcess control;
  // Merged so the failure text holds both standard output and standard error.
  control.setProcessChannelMode(QProcess::MergedChannels);
  control.start(command.takeFirst(), command);
  // Waits up to two minutes; a program that cannot start, crashes or exits non-zero all count as
  // failure.
  if (!control.waitForFinished(120000) || control.exitStatus() != QProcess::NormalExit ||
      control.exitCode() != 0)
    return QStringLiteral("pg_ctl failed: %1 %2")
        .arg(control.errorString(), QString::fromLocal8Bit(control.readAll()));
  return {};
}

QString TestServer::stop() {
  return runControl(
      {QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
}

QString TestServer::stopImmediately() {
  return runControl(
      {QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
}

QString TestServer::start() {
  // -w with -t 60 makes pg_ctl wait up to 60 seconds until the server accepts connections.
  return runControl({QStringLiteral("-l"), qEnvironmentVariable("LIBRARY_TEST_PG_LOG"), QStringLiteral("-w"),
                     QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")});
}

}  // namespace testsupport
