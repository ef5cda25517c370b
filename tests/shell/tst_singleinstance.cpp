/*
 * Checks the single-instance lock by launching the built program three times against one pair of
 * temporary program and runtime folders. The first start must write its process id into the lock
 * file in the runtime folder. A second start must exit normally with code 0 while the first keeps
 * running. After the first is killed and its lock file is left behind, a third start must take the
 * lock over and stay up.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "schema/DatabaseCreator.h"

namespace {

// The process id written in a lock file, 0 when there is none.
qint64 lockHolder(const QString& path) {
  QFile file(path);
  // A missing or unreadable file counts as no holder, and text that is not a number also gives 0
  // through toLongLong.
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return file.readLine().trimmed().toLongLong();
}

}  // namespace

// Runs the real program, each start with the same program folder and runtime folder.
class TestSingleInstance : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(programFolder_.isValid() && runtimeFolder_.isValid());
    schema::createSqliteFile(programFolder_.filePath(QStringLiteral("Book.db")));
  }

  void secondStartEndsAndAKilledHolderDoesNotBlock() {
    const QString lock = runtimeFolder_.filePath(QStringLiteral("VaremilMutex"));
    QProcess first;
    start(first);
    const qint64 firstId = first.processId();
    // Polls, because the lock is written some time after the process has started.
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(lock), firstId, 30000);

    QProcess second;
    start(second);
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    first.kill();  // SIGKILL: the lock file stays behind
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(lockHolder(lock), firstId);

    QProcess third;
    start(third);
    QTRY_COMPARE_WITH_TIMEOUT(lockHolder(lock), third.processId(), 30000);
    // Still running after a second, so the stale lock did not make it quit.
    QVERIFY(!third.waitForFinished(1000));
    third.kill();
    third.waitForFinished(30000);
  }

 private:
  void start(QProcess& process) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LIBRARY_PROGRAM_DIR"), programFolder_.path());
    // The runtime folder decides where the lock file lives, so each run gets its own lock.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder_.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(LIBRARY_PROGRAM_PATH), QStringList());
    QVERIFY(process.waitForStarted(30000));
  }

  QTemporaryDir programFolder_;
  QTemporaryDir runtimeFolder_;
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
