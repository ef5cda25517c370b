/*
 * Checks platform::Rc6 against published vectors and pins the settings cipher. That cipher's key
 * is the SHA-1 of a fixed phrase, and its encryption of a zero block is fixed as well.
 * EncryptConfigString yields Base64 over as many bytes as the text encodes to, and
 * DecryptConfigString must give the text back.
 */
#include <QCryptographicHash>
#include <QTest>

#include "platform/cipher/ConfigCipher.h"
#include "platform/cipher/Rc6.h"

using platform::DecryptConfigString;
using platform::EncryptConfigString;

class TestCipher : public QObject {
  Q_OBJECT

 private slots:
  // The vectors published with RC6 (w=32, r=20) for 128-, 192- and 256-bit keys.
  void rc6MatchesPublishedVectors_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    const QByteArray zeroBlock(16, '\0');
    const QByteArray plain = QByteArray::fromHex("02132435465768798a9bacbdcedfe0f1");
    QTest::newRow("128 zero") << QByteArray(16, '\0') << zeroBlock
                              << QByteArray::fromHex("8fc3a53656b1f778c129df4e9848a41e");
    QTest::newRow("128") << QByteArray::fromHex("0123456789abcdef0112233445566778") << plain
                         << QByteArray::fromHex("524e192f4715c6231f51f6367ea43f18");
    QTest::newRow("192 zero") << QByteArray(24, '\0') << zeroBlock
                              << QByteArray::fromHex("6cd61bcb190b30384e8a3f168690ae82");
    QTest::newRow("192") << QByteArray::fromHex("0123456789abcdef0112233445566778899aabbccddeeff0") << plain
                         << QByteArray::fromHex("688329d019e505041e52e92af95291d4");
    QTest::newRow("256 zero") << QByteArray(32, '\0') << zeroBlock
                              << QByteArray::fromHex("8f5fbd0510d15fa893fa3fda6e857ec2");
    QTest::newRow("256") << QByteArray::fromHex(
                                "0123456789abcdef0112233445566778899aabbccddeeff01032547698badcfe")
                         << plain << QByteArray::fromHex("c8241816f0d7e48920ad16a1674e5d48");
  }
  void rc6MatchesPublishedVectors() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    // Both sides are compared as hex, so a mismatch prints readable bytes.
    QCOMPARE(platform::Rc6(key).encryptBlock(plain).toHex(), cipher.toHex());
  }

  // The 160-bit key of the settings cipher and the register it starts from.
  void settingsKeyAndRegister() {
    // SHA-1 yields 20 bytes, the 160-bit key that Rc6 is given here, a length beside the 16, 24
    // and 32 bytes of the vectors.
    const QByteArray key =
        QCryptographicHash::hash(QByteArrayLiteral("Vardo-Lintek-7Q2"), QCryptographicHash::Sha1);
    QCOMPARE(key.toHex(), QByteArray("a1fdf1cdb78ac88ad21fdcc529f7b983649a1975"));
    QCOMPARE(platform::Rc6(key).encryptBlock(QByteArray(16, '\0')).toHex(),
             QByteArray("ff481230b93ac39fb7384c5a4c47d815"));
  }

  void storedTexts_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("stored");
    // Empty text is stored as empty text, and empty text decrypts to empty text.
    QTest::newRow("empty") << QString() << QString();
    // Two bytes of text give four Base64 characters ending in one '=' pad.
    QTest::newRow("two bytes") << QStringLiteral("sa") << QStringLiteral("Pow=");
    QTest::newRow("three bytes") << QStringLiteral("abc") << QStringLiteral("LCFv");
    QTest::newRow("six bytes") << QStringLiteral("123456") << QStringLiteral("fJ6wUZZM");
    QTest::newRow("separators") << QStringLiteral("P@ss;word=1") << QStringLiteral("Hc4odUagwLeIG6M=");
  }
  void storedTexts() {
    QFETCH(QString, plain);
    QFETCH(QString, stored);
    QCOMPARE(EncryptConfigString(plain), stored);
    QCOMPARE(DecryptConfigString(stored), plain);
  }

  void everyLengthRoundTrips() {
    const QString alphabet = QStringLiteral("Az9+/=; \"'\\xyzQWERTYUIOPasdfghjklZXCVBNM1234567890");
    for (int length = 1; length <= 40; ++length) {
      const QString plain = alphabet.left(length);
      const QString stored = EncryptConfigString(plain);
      // The stored length is standard Base64 over one byte per ASCII character: 4 characters give
      // (4 + 2) / 3 × 4 = 8.
      QCOMPARE(stored.size(), (length + 2) / 3 * 4);
      // No line break may appear in the stored text, even for 40 characters.
      QVERIFY(!stored.contains(QLatin1Char('\n')));
      QCOMPARE(DecryptConfigString(stored), plain);
    }
  }

  // A Chinese password takes two bytes a character, as the GBK text of a Windows workstation.
  void chinesePasswordRoundTrips() {
    const QString plain = QStringLiteral("图书密码ab");
    const QString stored = EncryptConfigString(plain);
    // Four Chinese characters at two bytes each plus "ab" make 10 bytes once the Base64 is
    // decoded.
    QCOMPARE(QByteArray::fromBase64(stored.toLatin1()).size(), 10);
    QCOMPARE(DecryptConfigString(stored), plain);
  }
};

QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
