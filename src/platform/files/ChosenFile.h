#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A file the operator named, which may be anything a name can stand for: a FIFO that blocks
// whoever opens it, a device without end, a link to either, or a file of the open database.
class ChosenFile {
 public:
  // A photo or a background picture: far beyond what a camera's picture takes.
  static constexpr qint64 kMaximumPictureBytes = qint64(20) << 20;

  enum class Outcome { Read, DatabaseFile, NotReadable };

  // Reads the file whole when it is a regular file of at most `limit` bytes; anything else is
  // refused without waiting on it. A file of the open database (db::DatabaseFiles) is refused
  // before it is opened. `content` is left empty unless the file was read.
  static Outcome read(const QString& path, qint64 limit, QByteArray* content);
};

}  // namespace platform
