/*
 * Opens a zip archive through minizip over a QIODevice (a QFile it owns, or the caller's device)
 * and hands out entries as sequential devices that unpack as they are read. The callbacks route
 * minizip's reads, seeks and position queries to that device; the opaque pointer is the device
 * itself. Each ZipEntry shares the archive's single minizip handle. It counts the bytes it unpacks
 * against its limit and against how far the file position has moved since the entry opened.
 * contains() makes the entry current in the handle, and open() and packedSize() rely on that.
 */
#include "platform/sheet/ZipArchive.h"

#include <unzip.h>

#include <QFile>

namespace platform {

namespace {

// Entry names are matched without regard to case, as the programs that write workbooks do.
constexpr int kCaseInsensitive = 2;

// minizip's file functions over a QIODevice.
voidpf openDevice(voidpf opaque, const void*, int) {
  // The device is already open, so the name and mode are ignored and the device itself becomes
  // minizip's stream.
  return opaque;
}
uLong readDevice(voidpf, voidpf stream, void* buffer, uLong size) {
  const qint64 got = static_cast<QIODevice*>(stream)->read(static_cast<char*>(buffer), qint64(size));
  // A read error from the device reaches minizip as zero bytes read.
  return got < 0 ? 0 : uLong(got);
}
uLong writeDevice(voidpf, voidpf, const void*, uLong) {
  // Writes are refused; the archive is only read.
  return 0;
}
ZPOS64_T tellDevice(voidpf, voidpf stream) {
  return ZPOS64_T(static_cast<QIODevice*>(stream)->pos());
}
long seekDevice(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* device = static_cast<QIODevice*>(stream);
  qint64 target = qint64(offset);
  // Relative origins are turned into an absolute target. For example, SEEK_END with offset 0 on a
  // 1000-byte device gives 1000, which is accepted; anything below 0 or past the end gives -1.
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) target += device->pos();
  if (origin == ZLIB_FILEFUNC_SEEK_END) target += device->size();
  if (target < 0 || target > device->size()) return -1;
  return device->seek(target) ? 0 : -1;
}
int closeDevice(voidpf, voidpf) {
  // Nothing is closed here: the device belongs to ZipArchive or to the caller.
  return 0;
}
int errorOfDevice(voidpf, voidpf) {
  return 0;
}

// An entry of the archive, unpacked as it is read.
class ZipEntry : public QIODevice {
 public:
  ZipEntry(void* handle, qint64 limit, const QIODevice& file)
      : handle_(handle), limit_(limit), file_(file), packedStart_(file.pos()) {
    QIODevice::open(ReadOnly);
  }
  ~ZipEntry() override {
    // Destroying an unfinished entry closes it on the shared handle, so another entry can be
    // opened next.
    if (!ended_) unzCloseCurrentFile(handle_);
  }

  bool isSequential() const override { return true; }
  // A stream reader asks before it reads: more is there until the entry has been unpacked.
  bool atEnd() const override { return (ended_ || failed_) && QIODevice::bytesAvailable() == 0; }
  qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + (ended_ || failed_ ? 0 : 1); }
  bool failed() const { return failed_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (failed_ || ended_) return failed_ ? -1 : 0;
    if (maxSize <= 0) return 0;
    // Chunks are capped at 1 MiB so the size fits unzReadCurrentFile's int result.
    const int chunk = int(qMin<qint64>(maxSize, 1 << 20));
    const int got = unzReadCurrentFile(handle_, data, unsigned(chunk));
    if (got < 0) {
      ended_ = true;
      unzCloseCurrentFile(handle_);
      return fail();
    }
    unpacked_ += got;
    // The count includes this chunk. An entry of exactly the limit passes, and one byte more
    // fails.
    if (unpacked_ > limit_ || packedTooTightly()) {
      ended_ = true;
      unzCloseCurrentFile(handle_);
      return fail();
    }
    if (got == 0) {
      ended_ = true;
      // Closing checks the entry's checksum.
      if (unzCloseCurrentFile(handle_) != UNZ_OK) return fail();
    }
    return got;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  // Past the first megabytes, an entry unpacking to more than a hundred times what it took
  // from the file so far was made to unpack to gigabytes (text packs ten or twenty times).
  bool packedTooTightly() const {
    if (unpacked_ <= kRatioFloor) return false;
    // Past 16 MiB, for example, 20 MiB unpacked from 100 KiB of file fails, since 100 × 100 KiB is
    // about 9.8 MiB. qMax keeps the product above zero when the position has not moved.
    return unpacked_ > ZipArchive::kMaximumPackingRatio * qMax<qint64>(1, file_.pos() - packedStart_);
  }

  qint64 fail() {
    failed_ = true;
    setErrorString(QStringLiteral("damaged"));
    return -1;
  }

  static constexpr qint64 kRatioFloor = qint64(16) << 20;

  void* handle_;
  qint64 limit_;
  const QIODevice& file_;
  qint64 packedStart_;
  qint64 unpacked_ = 0;
  bool failed_ = false;
  bool ended_ = false;
};

}  // namespace

bool zipEntryFailed(const QIODevice& entry) {
  // Devices that are not ZipEntry streams report false.
  const auto* zipEntry = dynamic_cast<const ZipEntry*>(&entry);
  return zipEntry && zipEntry->failed();
}

ZipArchive::ZipArchive(const QString& path) : ownDevice_(std::make_unique<QFile>(path)) {
  // If the file does not open, device_ and handle_ stay null and isOpen() is false.
  if (ownDevice_->open(QIODevice::ReadOnly)) {
    device_ = ownDevice_.get();
    openHandle();
  }
}

ZipArchive::ZipArchive(QIODevice* device) : device_(device) {
  // Sequential devices are refused because minizip seeks through the archive.
  if (device_ && device_->isOpen() && !device_->isSequential()) openHandle();
}

void ZipArchive::openHandle() {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = openDevice;
  functions.zread_file = readDevice;
  functions.zwrite_file = writeDevice;
  functions.ztell64_file = tellDevice;
  functions.zseek64_file = seekDevice;
  functions.zclose_file = closeDevice;
  functions.zerror_file = errorOfDevice;
  functions.opaque = device_;
  // handle_ stays null when the device does not hold a readable zip.
  handle_ = unzOpen2_64(device_, &functions);
}

ZipArchive::~ZipArchive() {
  if (handle_) unzClose(handle_);
}

bool ZipArchive::contains(const QString& name) const {
  return handle_ && unzLocateFile(handle_, name.toUtf8().constData(), kCaseInsensitive) == UNZ_OK;
}

std::unique_ptr<QIODevice> ZipArchive::open(const QString& name, qint64 limit) const {
  if (!contains(name)) return nullptr;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(handle_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return nullptr;
  // Bit 0 of the flags: the entry is enciphered.
  if (info.flag & 1u) return nullptr;
  if (unzOpenCurrentFile(handle_) != UNZ_OK) return nullptr;
  return std::make_unique<ZipEntry>(handle_, limit, *device_);
}

qint64 ZipArchive::packedSize(const QString& name) const {
  if (!contains(name)) return -1;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(handle_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return -1;
  // Capped at 1 TiB so the conversion to qint64 cannot turn negative.
  return qint64(qMin<quint64>(info.compressed_size, quint64(1) << 40));
}

bool ZipArchive::read(const QString& name, QByteArray* content, qint64 limit) const {
  content->clear();
  const std::unique_ptr<QIODevice> entry = open(name, limit);
  if (!entry) return false;
  char buffer[1 << 16];
  qint64 got = 0;
  while ((got = entry->read(buffer, sizeof buffer)) > 0) content->append(buffer, got);
  // Partial content from a failed read is dropped. Only a read that ends with 0, the entry's clean
  // end, returns true.
  if (got < 0) content->clear();
  return got == 0;
}

int ZipArchive::permilleRead() const {
  if (!device_ || device_->size() <= 0) return 0;
  // A position of 250 in a 1000-byte file gives 250.
  return int(qBound(qint64(0), device_->pos() * 1000 / device_->size(), qint64(1000)));
}

}  // namespace platform
