#pragma once

#include <QString>

namespace shell {

// Operator passwords as CZRYB keeps them: a salted Argon2id hash in the library's own text
// form ("$argon2id$..."), or, from a database written before hashes, the password itself.
// The empty password stays the empty text: an operator added without one logs in with an
// empty field.
class PasswordHash {
 public:
  // The stored form of a password; empty for the empty password, and empty when the hash
  // cannot be made (no memory).
  static QString hashed(const QString& password);
  static bool isHash(const QString& stored);
  // Whether the typed password is the one stored, hashed or not. Plain texts are compared in
  // constant time.
  static bool matches(const QString& typed, const QString& stored);
  // Two plain texts compared in a time that tells nothing of where they differ.
  static bool sameText(const QString& first, const QString& second);

  // The cost of one hash: libsodium's limits for interactive logins, 2 passes over 64 MiB
  // (a tenth of a second here; above the usual minimum of 2 passes over 19 MiB).
  static const unsigned long long kPasses;
  static const size_t kMemoryBytes;
};

}  // namespace shell
