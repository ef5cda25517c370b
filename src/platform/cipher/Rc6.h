#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>

namespace platform {

// The RC6 block cipher as published (32-bit words, 16-byte blocks, the standard key schedule),
// encryption only: the settings cipher runs it in cipher feedback, which never decrypts a block.
class Rc6 {
 public:
  static constexpr int kBlockSize = 16;

  // Keys of 0 to 255 bytes; the published parameters use 20 rounds.
  explicit Rc6(QByteArrayView key, int rounds = 20);

  // Encrypts one 16-byte block.
  QByteArray encryptBlock(QByteArrayView block) const;

 private:
  int rounds_;
  std::array<std::uint32_t, 2 * 255 + 4> roundKeys_{};
};

}  // namespace platform
