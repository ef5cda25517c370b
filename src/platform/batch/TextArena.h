#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <memory>
#include <vector>

namespace platform {

// Texts one after another in UTF-16 blocks of a million characters (the first one grows to
// that size), placed by 32-bit numbers: a column of a hundred thousand texts takes a few
// allocations, not a hundred thousand, and a growing column never copies what it holds.
// A text longer than a block has a block of its own.
class TextArena {
 public:
  struct Place {
    quint32 start = 0;
    quint32 length = 0;
  };

  QStringView view(Place place) const {
    if (place.length == 0) return {};
    return QStringView(blocks_[place.start >> blockBits].get() + (place.start & blockMask),
                       qsizetype(place.length));
  }
  Place append(QStringView text);
  // UTF-8 decoded straight into the buffer. Throws db::DbError when the buffer is full.
  Place appendUtf8(QByteArrayView utf8);
  // Writes `text` over a place at least as long.
  Place overwrite(Place place, QStringView text);
  // Gives back the room reserved beyond the texts.
  void shrink();

 private:
  static constexpr int blockBits = 20;
  static constexpr quint32 blockMask = (1u << blockBits) - 1;
  static constexpr qsizetype blockSize = qsizetype(1) << blockBits;

  // Room for `size` more characters in the last block, in a new block when they do not fit.
  void makeRoom(qsizetype size);
  void resizeLast(qsizetype capacity);
  char16_t* end() { return blocks_[size_t(last_)].get() + used_; }
  Place placeOf(qsizetype length) const {
    return Place{(quint32(last_) << blockBits) | quint32(used_), quint32(length)};
  }

  // A long text's block is followed by empty entries for the numbers its length takes.
  std::vector<std::unique_ptr<char16_t[]>> blocks_;
  qsizetype last_ = -1;  // the block being filled
  qsizetype used_ = 0;
  qsizetype capacity_ = 0;
};

}  // namespace platform
