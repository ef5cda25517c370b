#pragma once

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace platform {

// Texts one after another in blocks of a million characters (the first block grows to that
// size), placed by 32-bit numbers: a column of a hundred thousand texts takes a few
// allocations, not a hundred thousand, and a growing column never copies what it holds. A
// text longer than a block has a block of its own. While every character is Latin-1 (codes,
// barcodes, numbers) a character takes one byte; the first other character widens the whole
// arena to UTF-16.
class TextArena {
 public:
  struct Place {
    quint32 start = 0;
    quint32 length = 0;
  };

  bool isWide() const { return wide_; }
  // The text as the arena holds it, passed to `visitor` as a QStringView (wide) or a
  // QLatin1StringView.
  template <typename Visitor>
  decltype(auto) visit(Place place, Visitor&& visitor) const {
    if (wide_)
      return visitor(place.length == 0 ? QStringView()
                                       : QStringView(wideAt(place.start), qsizetype(place.length)));
    return visitor(place.length == 0 ? QLatin1StringView()
                                     : QLatin1StringView(narrowAt(place.start), qsizetype(place.length)));
  }
  QString text(Place place) const {
    return visit(place, [](auto view) { return view.toString(); });
  }

  // Throws db::DbError when the arena is full.
  Place append(QStringView text);
  // UTF-8 decoded straight into the arena.
  Place appendUtf8(QByteArrayView utf8);
  // Writes `text` over a place at least as long.
  Place overwrite(Place place, QStringView text);
  // Gives back the room reserved beyond the texts.
  void shrink();

 private:
  static constexpr int blockBits = 20;
  static constexpr quint32 blockMask = (1u << blockBits) - 1;
  static constexpr qsizetype blockSize = qsizetype(1) << blockBits;

  qsizetype characterSize() const { return wide_ ? 2 : 1; }
  const char* narrowAt(quint32 start) const {
    return blocks_[start >> blockBits].get() + (start & blockMask);
  }
  char* narrowAt(quint32 start) { return blocks_[start >> blockBits].get() + (start & blockMask); }
  const char16_t* wideAt(quint32 start) const {
    return reinterpret_cast<const char16_t*>(blocks_[start >> blockBits].get()) + (start & blockMask);
  }
  char16_t* wideAt(quint32 start) {
    return reinterpret_cast<char16_t*>(blocks_[start >> blockBits].get()) + (start & blockMask);
  }
  quint32 endNumber() const { return (quint32(last_) << blockBits) | quint32(used_); }

  // Room for `size` more characters in the last block, in a new block when they do not fit.
  void makeRoom(qsizetype size) {
    if (last_ < 0 || used_ + size > capacity_) addRoom(size);
  }
  void addRoom(qsizetype size);  // makeRoom() when the last block is full
  void resizeLast(qsizetype capacity);
  void widen();
  void write(char* narrow, char16_t* wide, QStringView text);

  // Blocks come from malloc, so that the growing first block can be resized in place (realloc)
  // rather than copied.
  struct FreeBlock {
    void operator()(char* block) const;
  };
  using Block = std::unique_ptr<char[], FreeBlock>;
  static Block allocate(qsizetype bytes);

  // A long text's block is followed by empty entries for the numbers its length takes.
  std::vector<Block> blocks_;
  std::vector<qsizetype> filled_;  // characters held by each block
  bool wide_ = false;
  qsizetype last_ = -1;  // the block being filled
  qsizetype used_ = 0;
  qsizetype capacity_ = 0;
};

}  // namespace platform
