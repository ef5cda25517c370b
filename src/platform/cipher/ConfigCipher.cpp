/*
 * Encrypts and decrypts configuration strings. Text is encoded as GB18030, or as UTF-8 if that
 * codec is unavailable, passed through an 8-bit cipher-feedback stream built on Rc6, and stored as
 * Base64. The key is the SHA-1 hash of a fixed byte string. Empty input gives an empty string in
 * both directions, and decryption trims whitespace before decoding the Base64.
 */
#include "platform/cipher/ConfigCipher.h"

#include <QCryptographicHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/cipher/Rc6.h"

namespace platform {

namespace {

const char kEncoding[] = "GB18030";

const Rc6& configCipher() {
  // The cipher is a function-local static, built once on first use.
  static const Rc6 cipher(
      QCryptographicHash::hash(QByteArrayLiteral("Vardo-Lintek-7Q2"), QCryptographicHash::Sha1));
  return cipher;
}

enum class Direction { Encrypt, Decrypt };

// 8-bit cipher feedback: the byte shifted into the register is always the cipher byte.
QByteArray feedBack(const QByteArray& input, Direction direction) {
  const Rc6& cipher = configCipher();
  // Both directions start the register from the encryption of an all-zero block, so decryption
  // reproduces the same key stream.
  QByteArray shiftRegister = cipher.encryptBlock(QByteArray(Rc6::kBlockSize, '\0'));
  QByteArray output(input.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < input.size(); ++i) {
    const char keyStream = cipher.encryptBlock(shiftRegister).at(0);
    output[i] = static_cast<char>(input.at(i) ^ keyStream);
    // Encryption feeds its output and decryption its input, so both shift the same cipher byte
    // into the register.
    const char cipherByte = direction == Direction::Encrypt ? output.at(i) : input.at(i);
    shiftRegister.remove(0, 1);
    shiftRegister.append(cipherByte);
  }
  return output;
}

}  // namespace

QString EncryptConfigString(const QString& plain) {
  if (plain.isEmpty()) return {};
  QStringEncoder encoder(kEncoding);
  const QByteArray bytes = encoder.isValid() ? QByteArray(encoder(plain)) : plain.toUtf8();
  return QString::fromLatin1(feedBack(bytes, Direction::Encrypt).toBase64());
}

QString DecryptConfigString(const QString& stored) {
  if (stored.isEmpty()) return {};
  // Base64 text is ASCII, so toLatin1 keeps every character.
  const QByteArray bytes = feedBack(QByteArray::fromBase64(stored.trimmed().toLatin1()), Direction::Decrypt);
  QStringDecoder decoder(kEncoding);
  return decoder.isValid() ? QString(decoder(bytes)) : QString::fromUtf8(bytes);
}

}  // namespace platform
