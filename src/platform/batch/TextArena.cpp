/*
 * Stores texts in malloc'd blocks, each addressed by a 32-bit number: the high bits choose the
 * block and the low 20 bits the character offset. append and appendUtf8 widen the arena if needed,
 * call makeRoom, write at endNumber() and advance used_; overwrite reuses an existing place.
 * widen() converts every block from one byte per character to two, and since places count
 * characters rather than bytes, they stay valid. Failed allocation throws std::bad_alloc, and
 * running out of 32-bit numbers throws db::DbError.
 */
#include "platform/batch/TextArena.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

#include "platform/db/DbError.h"

namespace platform {

namespace {

// Place numbers are quint32, so all blocks together span at most 2^32 numbers.
constexpr qsizetype largestArena = qsizetype(std::numeric_limits<quint32>::max());

bool isContinuation(uchar byte) {
  // UTF-8 continuation bytes have the form 10xxxxxx.
  return (byte & 0xC0) == 0x80;
}

// Well-formed UTF-8 of the Basic Multilingual Plane (ASCII, Latin, Chinese), decoded without
// the general decoder's set-up per call; -1 at anything else (a character beyond the plane,
// a malformed sequence), which the general decoder then handles.
qsizetype decodeBasicPlane(const uchar* in, qsizetype size, char16_t* out) {
  qsizetype read = 0;
  qsizetype written = 0;
  while (read < size) {
    const uchar lead = in[read];
    if (lead < 0x80) {
      out[written++] = lead;
      read += 1;
    } else if (lead >= 0xC2 && lead < 0xE0 && read + 1 < size && isContinuation(in[read + 1])) {
      out[written++] = char16_t(((lead & 0x1F) << 6) | (in[read + 1] & 0x3F));
      read += 2;
    } else if (lead >= 0xE0 && lead < 0xF0 && read + 2 < size && isContinuation(in[read + 1]) &&
               isContinuation(in[read + 2])) {
      const char16_t unit =
          char16_t(((lead & 0x0F) << 12) | ((in[read + 1] & 0x3F) << 6) | (in[read + 2] & 0x3F));
      if (unit < 0x800 || (unit >= 0xD800 && unit <= 0xDFFF)) return -1;  // overlong, or a surrogate
      out[written++] = unit;
      read += 3;
    } else {
      return -1;
    }
  }
  return written;
}

// Well-formed UTF-8 of Latin-1 characters only, as one byte each; -1 at any other character.
qsizetype decodeLatin1(const uchar* in, qsizetype size, char* out) {
  qsizetype read = 0;
  qsizetype written = 0;
  while (read < size) {
    const uchar lead = in[read];
    if (lead < 0x80) {
      out[written++] = char(lead);
      read += 1;
    } else if ((lead == 0xC2 || lead == 0xC3) && read + 1 < size && isContinuation(in[read + 1])) {
      out[written++] = char(((lead & 0x1F) << 6) | (in[read + 1] & 0x3F));
      read += 2;
    } else {
      return -1;
    }
  }
  return written;
}

bool isLatin1(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar character) { return character.unicode() < 0x100; });
}

}  // namespace

void TextArena::FreeBlock::operator()(char* block) const {
  std::free(block);
}

TextArena::Block TextArena::allocate(qsizetype bytes) {
  auto* block = static_cast<char*>(std::malloc(size_t(bytes)));
  if (!block) throw std::bad_alloc();
  return Block(block);
}

void TextArena::resizeLast(qsizetype capacity) {
  // realloc has already freed or reused the old pointer, so it is released from the unique_ptr
  // before reset to avoid a second free.
  Block& block = blocks_[size_t(last_)];
  auto* resized = static_cast<char*>(std::realloc(block.get(), size_t(capacity * characterSize())));
  if (!resized) throw std::bad_alloc();
  (void)block.release();
  block.reset(resized);
  capacity_ = capacity;
}

void TextArena::addRoom(qsizetype size) {
  // The first block grows, so that a few texts take little room.
  if (last_ == 0 && used_ + size <= blockSize) {
    resizeLast(std::min(blockSize, std::max(used_ + size, capacity_ * 2)));
    return;
  }
  const qsizetype next = qsizetype(blocks_.size());
  // A text of 2.5 million characters needs 3 numbers. It gets a block of its own, and the two
  // empty entries after it keep later blocks numbered past its end.
  const qsizetype numbers = std::max(qsizetype(1), (size + blockSize - 1) / blockSize);
  // At most 4096 block numbers fit: (next + numbers) * 2^20 may not exceed 2^32.
  if ((next + numbers) << blockBits > largestArena + 1)
    throw db::DbError(QStringLiteral("一列中的文字太多，无法全部读入"));
  // Records the outgoing block's fill, which widen() reads.
  if (last_ >= 0) filled_[size_t(last_)] = used_;
  const qsizetype capacity = next == 0 ? std::max(size, qsizetype(256)) : std::max(size, blockSize);
  blocks_.push_back(allocate(capacity * characterSize()));
  blocks_.resize(size_t(next + numbers));
  filled_.resize(size_t(next + numbers));
  last_ = next;
  used_ = 0;
  capacity_ = capacity;
}

void TextArena::widen() {
  if (last_ >= 0) filled_[size_t(last_)] = used_;
  for (size_t block = 0; block < blocks_.size(); ++block) {
    if (!blocks_[block]) continue;
    // A full-size block keeps at least blockSize capacity; the block being filled keeps its
    // current capacity.
    const qsizetype capacity = qsizetype(block) == last_ ? capacity_ : std::max(filled_[block], blockSize);
    Block wide = allocate(capacity * 2);
    const auto* narrow = reinterpret_cast<const uchar*>(blocks_[block].get());
    // Each byte becomes a char16_t with the same code, since Latin-1 codes equal the first 256
    // Unicode code points.
    std::copy(narrow, narrow + filled_[block], reinterpret_cast<char16_t*>(wide.get()));
    blocks_[block] = std::move(wide);
  }
  wide_ = true;
}

void TextArena::write(char* narrow, char16_t* wide, QStringView text) {
  if (wide_)
    std::copy(text.utf16(), text.utf16() + text.size(), wide);
  else
    std::transform(text.begin(), text.end(), narrow,
                   [](QChar character) { return char(character.unicode()); });
}

TextArena::Place TextArena::append(QStringView text) {
  // An empty text gets the default place; visit treats length 0 as empty without touching any
  // block.
  if (text.isEmpty()) return Place{};
  if (!wide_ && !isLatin1(text)) widen();
  makeRoom(text.size());
  const Place place{endNumber(), quint32(text.size())};
  write(wide_ ? nullptr : narrowAt(place.start), wide_ ? wideAt(place.start) : nullptr, text);
  used_ += text.size();
  return place;
}

TextArena::Place TextArena::appendUtf8(QByteArrayView utf8) {
  if (utf8.isEmpty()) return Place{};
  // UTF-8 never has fewer bytes than the text has characters.
  makeRoom(utf8.size());
  const auto* in = reinterpret_cast<const uchar*>(utf8.data());
  qsizetype length = -1;
  if (!wide_) {
    length = decodeLatin1(in, utf8.size(), narrowAt(endNumber()));
    // Any partial Latin-1 output is discarded, and the same bytes are decoded again from the start
    // into the widened block.
    if (length < 0) widen();
  }
  if (wide_) {
    char16_t* out = wideAt(endNumber());
    length = decodeBasicPlane(in, utf8.size(), out);
    if (length < 0) {
      // The decoder is stateless and per-thread, so it is reused across calls with nothing carried
      // between texts. ConvertInitialBom keeps a leading BOM as a character.
      thread_local QStringDecoder decoder(
          QStringConverter::Utf8,
          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
      QChar* first = reinterpret_cast<QChar*>(out);
      // appendToBuffer returns the end of what it wrote, so the difference is the character count.
      length = decoder.appendToBuffer(first, utf8) - first;
    }
  }
  const Place place{endNumber(), quint32(length)};
  used_ += length;
  return place;
}

TextArena::Place TextArena::overwrite(Place place, QStringView text) {
  // The caller guarantees the place holds at least text.size() characters.
  if (text.isEmpty()) return Place{place.start, 0};
  if (!wide_ && !isLatin1(text)) widen();
  write(wide_ ? nullptr : narrowAt(place.start), wide_ ? wideAt(place.start) : nullptr, text);
  return Place{place.start, quint32(text.size())};
}

void TextArena::shrink() {
  // Only the last block shrinks. It keeps at least one character, because realloc with size 0 may
  // free the block and return null.
  if (last_ >= 0 && used_ < capacity_) resizeLast(std::max(used_, qsizetype(1)));
}

}  // namespace platform
