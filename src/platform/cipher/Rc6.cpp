/*
 * Implements RC6 encryption on 32-bit words: the constructor expands the key into 2 × rounds + 4
 * round keys with the standard schedule, and encryptBlock reads a block as four little-endian
 * words, whitens, mixes and rotates them through the rounds, then writes them back in the same
 * byte order.
 */
#include "platform/cipher/Rc6.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr std::uint32_t kP32 = 0xB7E15163u;
constexpr std::uint32_t kQ32 = 0x9E3779B9u;

std::uint32_t rotateLeft(std::uint32_t value, std::uint32_t amount) {
  // The amount is taken modulo 32, and zero is handled apart, because shifting a 32-bit value by
  // 32 is undefined.
  amount &= 31u;
  return amount == 0 ? value : (value << amount) | (value >> (32u - amount));
}

// Bytes 0 to 3 are taken least significant first, so the bytes 01 00 00 00 load as 1.
std::uint32_t loadWord(const unsigned char* bytes) {
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}

void storeWord(std::uint32_t word, char* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((word >> (8 * i)) & 0xFFu);
}

}  // namespace

Rc6::Rc6(QByteArrayView key, int rounds) : rounds_(rounds) {
  Q_ASSERT(key.size() <= 255);
  Q_ASSERT(rounds > 0 && rounds <= 255);
  // An empty key still gets one zero word to mix in, and a 5-byte key gets two words.
  const int keyWords = std::max<int>(1, static_cast<int>((key.size() + 3) / 4));
  std::vector<std::uint32_t> words(static_cast<std::size_t>(keyWords), 0u);
  for (qsizetype i = 0; i < key.size(); ++i)
    words[static_cast<std::size_t>(i / 4)] |= std::uint32_t(static_cast<unsigned char>(key[i]))
                                              << (8 * (i % 4));

  // With 20 rounds the schedule has 44 keys; roundKeys_ has room for 514, enough for 255 rounds.
  const int scheduleSize = 2 * rounds_ + 4;
  roundKeys_[0] = kP32;
  for (int i = 1; i < scheduleSize; ++i) roundKeys_[i] = roundKeys_[i - 1] + kQ32;

  std::uint32_t a = 0, b = 0;
  int i = 0, j = 0;
  // The schedule makes three passes over the longer array: with 44 round keys and a 16-byte key,
  // that is 132 steps.
  const int steps = 3 * std::max(keyWords, scheduleSize);
  for (int step = 0; step < steps; ++step) {
    a = roundKeys_[i] = rotateLeft(roundKeys_[i] + a + b, 3);
    auto& word = words[static_cast<std::size_t>(j)];
    b = word = rotateLeft(word + a + b, a + b);
    i = (i + 1) % scheduleSize;
    j = (j + 1) % keyWords;
  }
}

QByteArray Rc6::encryptBlock(QByteArrayView block) const {
  Q_ASSERT(block.size() == kBlockSize);
  const auto* in = reinterpret_cast<const unsigned char*>(block.data());
  std::uint32_t a = loadWord(in), b = loadWord(in + 4), c = loadWord(in + 8), d = loadWord(in + 12);

  // These are the pre-whitening keys, 0 and 1; the rounds use keys 2 to 2 × rounds + 1.
  b += roundKeys_[0];
  d += roundKeys_[1];
  for (int round = 1; round <= rounds_; ++round) {
    const std::uint32_t t = rotateLeft(b * (2 * b + 1), 5);
    const std::uint32_t u = rotateLeft(d * (2 * d + 1), 5);
    a = rotateLeft(a ^ t, u) + roundKeys_[2 * round];
    c = rotateLeft(c ^ u, t) + roundKeys_[2 * round + 1];
    // The registers rotate so that (a, b, c, d) becomes (b, c, d, a).
    const std::uint32_t first = a;
    a = b;
    b = c;
    c = d;
    d = first;
  }
  // The last two keys whiten the output: with 20 rounds these are keys 42 and 43.
  a += roundKeys_[2 * rounds_ + 2];
  c += roundKeys_[2 * rounds_ + 3];

  QByteArray out(kBlockSize, Qt::Uninitialized);
  storeWord(a, out.data());
  storeWord(b, out.data() + 4);
  storeWord(c, out.data() + 8);
  storeWord(d, out.data() + 12);
  return out;
}

}  // namespace platform
