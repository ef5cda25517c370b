/*
 * Lists the POSIX locks this process holds on a file. It reads /proc/locks and keeps lines whose
 * pid is this process and whose device field ends in the file's inode.
 */
#include "support/FileLocks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace testsupport {

namespace {

// The inode of a file, as /proc/locks names it.
quint64 inodeOf(const QString& path) {
  struct stat status {};
  // A path that cannot be stat'ed gives 0.
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? quint64(status.st_ino) : 0;
}

}  // namespace

QStringList locksHeldOn(const QString& path) {
  const quint64 inode = inodeOf(path);
  QFile table(QStringLiteral("/proc/locks"));
  // An unreadable table yields an empty list, the same as no locks.
  if (!table.open(QIODevice::ReadOnly)) return {};
  QStringList held;
  // "1: POSIX  ADVISORY  READ 1234 08:01:5678 128 128"
  for (const QByteArray& line : table.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    // Lines with fewer than 8 fields, such as the empty one after the final newline, are skipped.
    if (fields.size() < 8 || fields.at(1) != "POSIX" || fields.at(4).toLongLong() != ::getpid()) continue;
    if (fields.at(5).split(':').value(2).toULongLong() != inode) continue;
    held << QString::fromLatin1(fields.at(3) + ' ' + fields.at(6) + ' ' + fields.at(7));
  }
  held.sort();
  return held;
}

}  // namespace testsupport
