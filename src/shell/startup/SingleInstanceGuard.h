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

 private:
  QLockFile lock_;
};

}  // namespace shell
