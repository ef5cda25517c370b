#include "platform/batch/TextArena.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/db/DbError.h"

namespace platform {

namespace {

constexpr qsizetype largestArena = qsizetype(std::numeric_limits<quint32>::max());

bool isContinuation(uchar byte) {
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

}  // namespace

char16_t* TextArena::room(qsizetype size) {
  if (used_ + size > largestArena) throw db::DbError(QStringLiteral("一列中的文字太多，无法全部读入"));
  if (used_ + size > capacity_) {
    const qsizetype capacity =
        std::min(largestArena, std::max({used_ + size, capacity_ * 2, qsizetype(256)}));
    auto grown = std::make_unique_for_overwrite<char16_t[]>(size_t(capacity));
    if (used_ > 0) std::memcpy(grown.get(), data_.get(), size_t(used_) * sizeof(char16_t));
    data_ = std::move(grown);
    capacity_ = capacity;
  }
  return data_.get() + used_;
}

TextArena::Place TextArena::append(QStringView text) {
  char16_t* end = room(text.size());
  std::copy(text.utf16(), text.utf16() + text.size(), end);
  const Place place{quint32(used_), quint32(text.size())};
  used_ += text.size();
  return place;
}

TextArena::Place TextArena::appendUtf8(QByteArrayView utf8) {
  // UTF-8 never has fewer bytes than UTF-16 has characters.
  char16_t* out = room(utf8.size());
  qsizetype length = decodeBasicPlane(reinterpret_cast<const uchar*>(utf8.data()), utf8.size(), out);
  if (length < 0) {
    thread_local QStringDecoder decoder(
        QStringConverter::Utf8,
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QChar* first = reinterpret_cast<QChar*>(out);
    length = decoder.appendToBuffer(first, utf8) - first;
  }
  const Place place{quint32(used_), quint32(length)};
  used_ += length;
  return place;
}

TextArena::Place TextArena::overwrite(Place place, QStringView text) {
  std::copy(text.utf16(), text.utf16() + text.size(), data_.get() + place.start);
  return Place{place.start, quint32(text.size())};
}

void TextArena::shrink() {
  if (capacity_ == used_) return;
  auto exact = std::make_unique_for_overwrite<char16_t[]>(size_t(std::max(used_, qsizetype(1))));
  if (used_ > 0) std::memcpy(exact.get(), data_.get(), size_t(used_) * sizeof(char16_t));
  data_ = std::move(exact);
  capacity_ = std::max(used_, qsizetype(1));
}

}  // namespace platform
