#include "platform/sheet/ZipArchive.h"

#include <unzip.h>

#include <QFile>

namespace platform {

namespace {

// Entry names are matched without regard to case, as the programs that write workbooks do.
constexpr int kCaseInsensitive = 2;

}  // namespace

ZipArchive::ZipArchive(const QString& path) : handle_(unzOpen64(QFile::encodeName(path).constData())) {}

ZipArchive::~ZipArchive() {
  if (handle_) unzClose(handle_);
}

bool ZipArchive::contains(const QString& name) const {
  return handle_ && unzLocateFile(handle_, name.toUtf8().constData(), kCaseInsensitive) == UNZ_OK;
}

bool ZipArchive::read(const QString& name, QByteArray* content) const {
  content->clear();
  if (!contains(name)) return false;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(handle_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  // Bit 0 of the flags: the entry is enciphered.
  if (info.flag & 1u) return false;
  if (unzOpenCurrentFile(handle_) != UNZ_OK) return false;
  if (info.uncompressed_size < (1u << 30)) content->reserve(qsizetype(info.uncompressed_size));
  char buffer[1 << 16];
  int got = 0;
  while ((got = unzReadCurrentFile(handle_, buffer, sizeof buffer)) > 0) content->append(buffer, got);
  // Closing checks the entry's checksum.
  const bool whole = unzCloseCurrentFile(handle_) == UNZ_OK && got == 0;
  if (!whole) content->clear();
  return whole;
}

}  // namespace platform
