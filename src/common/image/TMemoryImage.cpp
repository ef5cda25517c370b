/*
 * Keeps a picture's file bytes with a kind tag, and checks, loads, stores and draws them.
 * PrepareForExtension sets the kind and must come before LoadFromFile, which accepts a file only
 * after holdsKind has checked its content against that kind. The tagged-stream pair converts
 * between the held bytes and a blob of one tag byte plus those bytes. Picture and ShowIn decode
 * the bytes again on every call with the format the kind maps to, so nothing decoded is kept.
 */
#include "common/image/TMemoryImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

#include "platform/files/ChosenFile.h"

namespace common {

namespace {

// Maps a tag to the Qt reader's format name; Metafile and None give nullptr, which makes Picture
// return a null image.
const char* imageFormat(int kind) {
  switch (kind) {
    case TMemoryImage::Bitmap:
      return "bmp";
    case TMemoryImage::Jpeg:
      return "jpeg";
    case TMemoryImage::Icon:
      return "ico";
    default:
      return nullptr;
  }
}

// Decodes strictly as the given format: a PNG named .jpg must not pass as a JPEG.
QImage decode(const QByteArray& bytes, const char* format) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // With detection off the reader uses only the named format, so content of another format yields
  // a null image.
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

// An enhanced metafile starts with its header record (type 1) carrying " EMF" at byte 40; a
// placeable Windows metafile with the key 0x9AC6CDD7.
bool isMetafile(const QByteArray& bytes) {
  static const QByteArray emfRecord("\x01\x00\x00\x00", 4);
  static const QByteArray emfSignature(" EMF");
  static const QByteArray placeableKey("\xD7\xCD\xC6\x9A", 4);
  if (bytes.size() >= 44 && bytes.startsWith(emfRecord) && bytes.mid(40, 4) == emfSignature) return true;
  return bytes.size() >= 22 && bytes.startsWith(placeableKey);
}

bool holdsKind(const QByteArray& bytes, int kind) {
  // Metafiles are judged by their signature alone, because they are never decoded; every other
  // kind must decode fully to pass.
  if (kind == TMemoryImage::Metafile) return isMetafile(bytes);
  return !decode(bytes, imageFormat(kind)).isNull();
}

}  // namespace

int TMemoryImage::PrepareForExtension(const QString& extension) {
  const QString upper = extension.toUpper();
  int kind = None;
  if (upper == QLatin1String("BMP"))
    kind = Bitmap;
  else if (upper == QLatin1String("JPE") || upper == QLatin1String("JPG") || upper == QLatin1String("JPEG"))
    kind = Jpeg;
  else if (upper == QLatin1String("ICO"))
    kind = Icon;
  else if (upper == QLatin1String("EMF") || upper == QLatin1String("WMF"))
    kind = Metafile;
  // An unknown extension keeps the previous kind and bytes, so a wrong pick does not lose the
  // picture held.
  if (kind != None) {
    kind_ = kind;
    bytes_.clear();
  }
  return kind;
}

bool TMemoryImage::LoadFromFile(const QString& path) {
  // Cleared first so that every failing path below leaves the picture empty.
  bytes_.clear();
  QByteArray content;
  if (kind_ == None ||
      platform::ChosenFile::read(path, platform::ChosenFile::kMaximumPictureBytes, &content) !=
          platform::ChosenFile::Outcome::Read ||
      !holdsKind(content, kind_))
    return false;
  // The bytes are kept as read, never re-encoded, so saving writes the file's own bytes back.
  bytes_ = content;
  return true;
}

int TMemoryImage::LoadFromTaggedStream(const QByteArray& blob) {
  // The first byte is read unsigned, 0 to 255: a blob starting with 2 gives Jpeg with the rest as
  // bytes, while a blob starting with 7 returns 7 but empties the picture.
  const int tag = blob.isEmpty() ? int(None) : static_cast<unsigned char>(blob.front());
  const bool known = tag >= Bitmap && tag <= Metafile;
  kind_ = known ? tag : int(None);
  bytes_ = known ? blob.mid(1) : QByteArray();
  return tag;
}

int TMemoryImage::SaveToTaggedStream(QByteArray& blob) const {
  blob.clear();
  // An empty picture writes an empty blob, which LoadFromTaggedStream reads back as None.
  if (isEmpty()) return None;
  blob.reserve(bytes_.size() + 1);
  blob.append(char(kind_));
  blob.append(bytes_);
  return kind_;
}

QImage TMemoryImage::Picture() const {
  const char* format = imageFormat(kind_);
  // A metafile has no format name, so it gives a null image even when bytes are held.
  return format && !isEmpty() ? decode(bytes_, format) : QImage();
}

void TMemoryImage::ShowIn(QLabel* label) const {
  const QImage image = Picture();
  // A null image clears the label, so an earlier picture does not stay shown.
  if (image.isNull())
    label->clear();
  else
    label->setPixmap(QPixmap::fromImage(image));
}

}  // namespace common
