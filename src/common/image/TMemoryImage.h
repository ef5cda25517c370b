#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QLabel;

namespace common {

// Holds one picture (a bitmap, JPEG, icon or metafile) as the bytes of its file, and reads
// and writes it as a blob: one type byte, then the file's own bytes to the end. The bytes
// are kept exactly as loaded, so storing never re-encodes, and a stored picture that cannot
// be decoded still keeps its bytes; it merely shows empty.
class TMemoryImage {
 public:
  enum Tag : int { None = 0, Bitmap = 1, Jpeg = 2, Icon = 3, Metafile = 4 };

  // The tag of a file extension (without the point, any case): BMP 1; JPE, JPG, JPEG 2; ICO 3;
  // EMF, WMF 4; otherwise 0. A known kind empties the picture, ready for LoadFromFile; 0
  // changes nothing.
  int PrepareForExtension(const QString& extension);
  // Loads the prepared kind from a file. False, with the picture left empty, when the file
  // cannot be read or does not hold a picture of that kind; only a regular file up to
  // platform::ChosenFile::kMaximumPictureBytes is read, and never a file of the open database.
  bool LoadFromFile(const QString& path);

  // Reads a blob: tags 1 to 4 take the bytes that follow; any other tag, or an empty blob,
  // empties the picture. Returns the tag read (0 for an empty blob).
  int LoadFromTaggedStream(const QByteArray& blob);
  // Writes the blob (nothing when the picture is empty) and returns its tag.
  int SaveToTaggedStream(QByteArray& blob) const;

  int tag() const { return isEmpty() ? None : kind_; }
  bool isEmpty() const { return bytes_.isEmpty(); }
  // The picture's file bytes, without the tag.
  const QByteArray& bytes() const { return bytes_; }
  // The picture decoded; null when empty, undecodable, or a metafile (Qt draws none).
  QImage Picture() const;
  // Shows the picture in a label, or an empty label when there is nothing to draw.
  void ShowIn(QLabel* label) const;

 private:
  int kind_ = None;
  QByteArray bytes_;
};

}  // namespace common
