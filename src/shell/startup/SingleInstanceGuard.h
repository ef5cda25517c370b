#pragma once

#include <QLockFile>
#include <QString>

namespace shell {

// One running program per user: a lock file named "VaremilMutex" in the runtime folder, held
// for the life of the process. The lock of a process that died is taken over.
class SingleInstanceGuard {
 public:
  explicit SingleInstanceGuard(const QString& name = QStringLiteral("VaremilMutex"));

  // Without waiting: false when another running process holds it.
  bool tryAcquire();
  QString lockPath() const { return path_; }

 private:
  QString path_;
  QLockFile lock_;
};

}  // namespace shell
