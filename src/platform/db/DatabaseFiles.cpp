#include "platform/db/DatabaseFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QMutex>
#include <optional>
#include <vector>

namespace db {

namespace {

// What SQLite puts beside a database file under its name: the log, its index, the journal.
constexpr const char* kCompanions[] = {"", "-wal", "-shm", "-journal"};
// As many links as the system itself follows before it gives up.
constexpr int kMaximumLinks = 40;

struct Identity {
  dev_t device;
  ino_t inode;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const QByteArray& path) {
  struct stat status {};
  if (::stat(path.constData(), &status) != 0) return std::nullopt;
  return Identity{status.st_dev, status.st_ino};
}

QByteArray folderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) {
  return path.mid(path.lastIndexOf('/') + 1);
}

// Where a path leads once the links its last part names are followed, also when the last of
// them leads nowhere yet: writing through such a link creates the file it names.
QByteArray followLinks(QByteArray path) {
  for (int hop = 0; hop < kMaximumLinks; ++hop) {
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    QByteArray target(qMax<qsizetype>(qsizetype(status.st_size), 4096) + 1, '\0');
    const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
    if (length <= 0) return path;
    target.truncate(qsizetype(length));
    path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
  }
  return path;
}

struct OpenFile {
  // As SQLite names it: the companions lie beside it under this name.
  QByteArray path;
  std::optional<Identity> file;
  std::optional<Identity> folder;
  QByteArray name;
  int connections = 0;
};

QMutex& openFilesGuard() {
  static QMutex mutex;
  return mutex;
}

std::vector<OpenFile>& openFiles() {
  static std::vector<OpenFile> files;
  return files;
}

bool isOpenFileOrCompanion(const Identity& chosen) {
  for (const OpenFile& open : openFiles()) {
    if (open.file == chosen) return true;
    for (const char* companion : kCompanions)
      if (identityOf(open.path + companion) == chosen) return true;
  }
  return false;
}

bool isCompanionName(const Identity& folder, const QByteArray& name) {
  for (const OpenFile& open : openFiles()) {
    if (open.folder != folder) continue;
    for (const char* companion : kCompanions)
      if (name == open.name + companion) return true;
  }
  return false;
}

}  // namespace

QString DatabaseFiles::refusal() {
  return QStringLiteral("不能选择数据库文件！");
}

bool DatabaseFiles::names(const QString& path) {
  if (path.isEmpty()) return false;
  const QMutexLocker locked(&openFilesGuard());
  if (openFiles().empty()) return false;
  const QByteArray target = followLinks(QFile::encodeName(path));
  if (const std::optional<Identity> chosen = identityOf(target)) return isOpenFileOrCompanion(*chosen);
  const std::optional<Identity> folder = identityOf(folderOf(target));
  return folder && isCompanionName(*folder, nameOf(target));
}

void DatabaseFiles::opened(const QString& path) {
  const QByteArray local = QFile::encodeName(path);
  const QMutexLocker locked(&openFilesGuard());
  for (OpenFile& open : openFiles())
    if (open.path == local) {
      ++open.connections;
      return;
    }
  openFiles().push_back({local, identityOf(local), identityOf(folderOf(local)), nameOf(local), 1});
}

void DatabaseFiles::closed(const QString& path) {
  const QByteArray local = QFile::encodeName(path);
  const QMutexLocker locked(&openFilesGuard());
  std::vector<OpenFile>& files = openFiles();
  for (auto open = files.begin(); open != files.end(); ++open)
    if (open->path == local) {
      if (--open->connections == 0) files.erase(open);
      return;
    }
}

}  // namespace db
