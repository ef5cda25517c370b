#include "platform/files/ChosenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "platform/db/DatabaseFiles.h"

namespace platform {

namespace {

bool isSmallRegularFile(const struct stat& status, qint64 limit) {
  return S_ISREG(status.st_mode) && qint64(status.st_size) <= limit;
}

// Up to `limit` bytes and one more, to tell a file that grew past it.
bool readAtMost(int descriptor, qint64 limit, QByteArray* content) {
  QByteArray bytes;
  qint64 total = 0;
  char buffer[1 << 16];
  while (total <= limit) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    bytes.append(buffer, qsizetype(got));
    total += got;
  }
  if (total > limit) return false;
  *content = std::move(bytes);
  return true;
}

}  // namespace

ChosenFile::Outcome ChosenFile::read(const QString& path, qint64 limit, QByteArray* content) {
  content->clear();
  if (db::DatabaseFiles::names(path)) return Outcome::DatabaseFile;
  const QByteArray local = QFile::encodeName(path);
  // Looked at before it is opened: opening a FIFO waits for a writer.
  struct stat status {};
  if (local.isEmpty() || ::stat(local.constData(), &status) != 0 || !isSmallRegularFile(status, limit))
    return Outcome::NotReadable;
  // Should the name have changed hands in between, the opening still does not wait.
  const int descriptor = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return Outcome::NotReadable;
  const bool read = ::fstat(descriptor, &status) == 0 && isSmallRegularFile(status, limit) &&
                    readAtMost(descriptor, limit, content);
  ::close(descriptor);
  if (!read) content->clear();
  return read ? Outcome::Read : Outcome::NotReadable;
}

}  // namespace platform
