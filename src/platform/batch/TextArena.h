#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <memory>

namespace platform {

// Texts one after another in one UTF-16 buffer, placed by 32-bit offsets (four thousand
// million characters): a column of a hundred thousand texts is one allocation, not a hundred
// thousand.
class TextArena {
 public:
  struct Place {
    quint32 start = 0;
    quint32 length = 0;
  };

  QStringView view(Place place) const {
    return QStringView(data_.get() + place.start, qsizetype(place.length));
  }
  Place append(QStringView text);
  // UTF-8 decoded straight into the buffer. Throws db::DbError when the buffer is full.
  Place appendUtf8(QByteArrayView utf8);
  // Writes `text` over a place at least as long.
  Place overwrite(Place place, QStringView text);
  // Gives back the room reserved beyond the texts.
  void shrink();

 private:
  char16_t* room(qsizetype size);

  std::unique_ptr<char16_t[]> data_;
  qsizetype used_ = 0;
  qsizetype capacity_ = 0;
};

}  // namespace platform
