#include "shell/startup/SingleInstanceGuard.h"

#include <QDir>
#include <QStandardPaths>

namespace shell {

namespace {

QString lockFilePath(const QString& name) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(name);
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& name) : lock_(lockFilePath(name)) {
  // Only a dead holder makes the lock stale, never its age: the program may run for days.
  lock_.setStaleLockTime(0);
}

bool SingleInstanceGuard::tryAcquire() {
  return lock_.isLocked() || lock_.tryLock(0);
}

}  // namespace shell
