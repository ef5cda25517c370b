#include "ResidentSize.h"

#include <QByteArray>
#include <QFile>

namespace bench {

namespace {

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM"); 0 when it cannot be read.
double statusMiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray prefix = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(prefix))
      return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024;
  return 0;
}

}  // namespace

double ResidentSize::currentMiB() {
  return statusMiB("VmRSS");
}

double ResidentSize::peakMiB() {
  return statusMiB("VmHWM");
}

void ResidentSize::resetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

}  // namespace bench
