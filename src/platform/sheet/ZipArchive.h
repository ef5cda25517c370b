#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Reads entries of a zip file (an .xlsx workbook is one).
class ZipArchive {
 public:
  explicit ZipArchive(const QString& path);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool isOpen() const { return handle_ != nullptr; }
  bool contains(const QString& name) const;
  // False when the entry is missing or cannot be unpacked whole.
  bool read(const QString& name, QByteArray* content) const;

 private:
  void* handle_ = nullptr;
};

}  // namespace platform
