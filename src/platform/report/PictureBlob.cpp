/*
 * Decodes a picture stored behind a one-byte type tag, choosing the Qt image format from the tag
 * and handing the rest of the bytes to QImage.
 */
#include "platform/report/PictureBlob.h"

namespace report {

QImage PictureBlob::decode(const QByteArray& blob) {
  // A tag alone, or fewer bytes, gives a null image.
  if (blob.size() < 2) return {};
  const char* format = nullptr;
  switch (static_cast<unsigned char>(blob.at(0))) {
    case 1:
      format = "BMP";
      break;
    case 2:
      format = "JPEG";
      break;
    case 3:
      format = "ICO";
      break;
    default:
      // Every other tag gives a null image without reading the picture bytes.
      return {};
  }
  return QImage::fromData(blob.mid(1), format);
}

}  // namespace report
