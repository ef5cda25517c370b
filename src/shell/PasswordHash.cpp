/*
 * Wraps libsodium for operator passwords. hashed makes an Argon2id string with the interactive
 * limits. matches verifies a typed password against such a string, or falls back to sameText for a
 * stored plain text. sameText compares fixed-length digests with sodium_memcmp. Each of them first
 * calls sodiumReady, which runs sodium_init once per process.
 */
#include "shell/PasswordHash.h"

#include <sodium.h>

#include <QByteArray>
#include <array>

namespace shell {

const unsigned long long PasswordHash::kPasses = crypto_pwhash_OPSLIMIT_INTERACTIVE;
const size_t PasswordHash::kMemoryBytes = crypto_pwhash_MEMLIMIT_INTERACTIVE;

namespace {

constexpr QLatin1StringView kPrefix("$argon2id$");

bool sodiumReady() {
  // A function-local static runs sodium_init once, and a failure is remembered, so every later
  // call gives up too.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// A digest of fixed length, so that the comparison's time depends on neither text's length.
std::array<unsigned char, crypto_generichash_BYTES> digest(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::array<unsigned char, crypto_generichash_BYTES> out{};
  // The digest is made without a key, so equal texts always give equal digests.
  crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<unsigned long long>(bytes.size()), nullptr, 0);
  return out;
}

}  // namespace

QString PasswordHash::hashed(const QString& password) {
  // The empty password gives the empty text. A failed library init also gives empty, which
  // PasswordChange treats as unsavable.
  if (password.isEmpty() || !sodiumReady()) return {};
  const QByteArray bytes = password.toUtf8();
  // crypto_pwhash_STRBYTES makes room for the whole string and its terminator. The string is
  // ASCII, so fromLatin1 keeps it exactly.
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()), kPasses,
                        kMemoryBytes) != 0)
    return {};
  return QString::fromLatin1(out);
}

bool PasswordHash::isHash(const QString& stored) {
  return stored.startsWith(kPrefix);
}

bool PasswordHash::matches(const QString& typed, const QString& stored) {
  // Anything not starting with $argon2id$ counts as plain text, including an empty stored
  // password, which only an empty entry matches.
  if (!isHash(stored)) return sameText(typed, stored);
  // Without the library no hash can be checked, so the match is refused.
  if (!sodiumReady()) return false;
  const QByteArray hash = stored.toLatin1();
  const QByteArray bytes = typed.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                  static_cast<unsigned long long>(bytes.size())) == 0;
}

bool PasswordHash::sameText(const QString& first, const QString& second) {
  if (!sodiumReady()) return false;
  const auto a = digest(first);
  const auto b = digest(second);
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace shell
