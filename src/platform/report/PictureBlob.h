#pragma once

#include <QByteArray>
#include <QImage>

namespace report {

// A picture stored as one type byte followed by the picture file's bytes (the reader's photo):
// 1 bitmap, 2 JPEG, 3 icon, 4 metafile. Metafiles and unreadable bytes give a null image.
class PictureBlob {
 public:
  static QImage decode(const QByteArray& blob);
};

}  // namespace report
