#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

namespace platform {

// Reads entries of a zip file (an .xlsx workbook is one) as streams, each unpacked no further
// than a limit and no tighter packed than text packs: a small file that unpacks to gigabytes
// is refused a few megabytes in.
class ZipArchive {
 public:
  // What one entry may unpack to.
  static constexpr qint64 kMaximumEntrySize = qint64(256) << 20;
  // How many times its packed size an entry may unpack to, once past its first megabytes.
  static constexpr qint64 kMaximumPackingRatio = 100;

  explicit ZipArchive(const QString& path);
  // Over a device the caller keeps open while the archive lives (the fuzz tests read memory).
  explicit ZipArchive(QIODevice* device);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool isOpen() const { return handle_ != nullptr; }
  bool contains(const QString& name) const;
  // The entry as a stream, read as it unpacks; null when it is missing, enciphered or cannot
  // be opened. Only one entry is open at a time. The stream fails (a read gives -1) on damaged
  // content, past the limit, or where the checksum does not match; failed() then says so.
  std::unique_ptr<QIODevice> open(const QString& name, qint64 limit = kMaximumEntrySize) const;
  // The entry's packed size as the archive gives it; -1 when it is missing.
  qint64 packedSize(const QString& name) const;
  // The whole entry, for small parts; false when it cannot be unpacked whole within the limit.
  bool read(const QString& name, QByteArray* content, qint64 limit = kMaximumEntrySize) const;
  // How far through the file the reading is, 0 to 1000, for a progress display.
  int permilleRead() const;

 private:
  void openHandle();

  std::unique_ptr<QIODevice> ownDevice_;
  QIODevice* device_ = nullptr;
  void* handle_ = nullptr;
};

// A stream of an entry that failed to unpack (damaged, too large).
bool zipEntryFailed(const QIODevice& entry);

}  // namespace platform
