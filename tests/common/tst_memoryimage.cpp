/*
 * Tests TMemoryImage, which keeps a picture file's bytes behind a one-byte kind tag:
 * PrepareForExtension picks the kind from a file extension, LoadFromFile reads a file of that
 * kind, SaveToTaggedStream and LoadFromTaggedStream move the tagged bytes to and from storage, and
 * ShowIn puts the picture on a label. The cases go from extension to kind, through files that do
 * or do not hold that kind, to damaged stored streams and a round trip through a Readers row.
 */
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "common/image/TMemoryImage.h"
#include "platform/db/Query.h"
#include "support/TestDatabase.h"

using common::TMemoryImage;

namespace {

// A 32 by 24 gradient, so each encoding has real pixel data and the shown size can be checked.
QImage sample() {
  QImage image(32, 24, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 8, y * 10, 128));
  return image;
}

// The sample encoded in memory in the named Qt image format.
QByteArray encoded(const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  sample().save(&buffer, format);
  return bytes;
}

// A zero-filled buffer with its first byte and the text at offset 40 set; the cases expect it kept
// as kind 4 yet not drawable.
QByteArray enhancedMetafile() {
  QByteArray bytes(108, '\0');
  bytes[0] = 1;
  bytes.replace(40, 4, " EMF");
  return bytes;
}

// Zero bytes behind a four-byte leading marker, likewise kept as kind 4 but not drawn.
QByteArray placeableMetafile() {
  QByteArray bytes(40, '\0');
  bytes.replace(0, 4, QByteArray("\xD7\xCD\xC6\x9A", 4));
  return bytes;
}

// Returns an empty path when the file cannot be opened or is written short, which makes the
// following load fail.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes) {
  QFile file(folder.filePath(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
  return file.fileName();
}

// The stored form: the kind byte, then the content unchanged.
QByteArray tagged(char tag, const QByteArray& bytes) {
  return QByteArray(1, tag) + bytes;
}

}  // namespace

class TestMemoryImage : public QObject {
  Q_OBJECT

 private slots:
  // Kind 1 is bitmap, 2 JPEG under jpeg, jpe or jpg, 3 icon, 4 both wmf and emf, 0 anything else;
  // case is ignored.
  void extensionGivesTheKind_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("tag");
    QTest::newRow("Jpeg") << QStringLiteral("Jpeg") << 2;
    QTest::newRow("JPE") << QStringLiteral("JPE") << 2;
    QTest::newRow("jpg") << QStringLiteral("jpg") << 2;
    QTest::newRow("bmp") << QStringLiteral("bmp") << 1;
    QTest::newRow("ico") << QStringLiteral("ico") << 3;
    QTest::newRow("WMF") << QStringLiteral("WMF") << 4;
    QTest::newRow("emf") << QStringLiteral("emf") << 4;
    QTest::newRow("gif") << QStringLiteral("gif") << 0;
    QTest::newRow("none") << QString() << 0;
  }
  void extensionGivesTheKind() {
    QFETCH(QString, extension);
    QFETCH(int, tag);
    TMemoryImage image;
    const QByteArray stored = tagged(1, encoded("BMP"));
    image.LoadFromTaggedStream(stored);
    QCOMPARE(image.PrepareForExtension(extension), tag);
    // A known kind empties the picture for loading; an unknown one leaves it as it was.
    QCOMPARE(image.isEmpty(), tag != 0);
    if (tag == 0) {
      QByteArray saved;
      QCOMPARE(image.SaveToTaggedStream(saved), 1);
      QCOMPARE(saved, stored);
    }
  }

  void fileIsStoredByteForByte_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("drawable");
    QTest::newRow("bitmap") << QStringLiteral("a.BMP") << encoded("BMP") << 1 << true;
    QTest::newRow("jpeg") << QStringLiteral("照片.jpg") << encoded("JPG") << 2 << true;
    QTest::newRow("icon") << QStringLiteral("a.ico") << encoded("ICO") << 3 << true;
    QTest::newRow("enhanced metafile") << QStringLiteral("a.emf") << enhancedMetafile() << 4 << false;
    QTest::newRow("placeable metafile") << QStringLiteral("a.wmf") << placeableMetafile() << 4 << false;
  }
  // The blob must be the tag byte plus the file's exact bytes, not a re-encoding, and loading and
  // saving it again must reproduce it; metafiles keep their bytes though Picture stays null.
  void fileIsStoredByteForByte() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, tag);
    QFETCH(bool, drawable);
    QTemporaryDir folder;
    const QString path = writeFile(folder, name, content);
    TMemoryImage image;
    QCOMPARE(image.PrepareForExtension(name.section(QLatin1Char('.'), -1)), tag);
    QVERIFY(image.LoadFromFile(path));
    QByteArray blob;
    QCOMPARE(image.SaveToTaggedStream(blob), tag);
    QCOMPARE(blob, tagged(char(tag), content));

    TMemoryImage reloaded;
    QCOMPARE(reloaded.LoadFromTaggedStream(blob), tag);
    QCOMPARE(reloaded.Picture().isNull(), !drawable);
    QByteArray again;
    reloaded.SaveToTaggedStream(again);
    QCOMPARE(again, blob);
  }

  void fileNotHoldingItsKindIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("png named jpg") << QStringLiteral("a.jpg") << encoded("PNG");
    QTest::newRow("text named bmp") << QStringLiteral("a.bmp") << QByteArray("not a picture");
    QTest::newRow("jpeg named emf") << QStringLiteral("a.emf") << encoded("JPG");
    QTest::newRow("empty jpeg") << QStringLiteral("a.jpg") << QByteArray();
  }
  // The extension names a known kind but the bytes do not hold it, so the load fails and nothing
  // is kept: saving gives tag 0 and no bytes.
  void fileNotHoldingItsKindIsRefused() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir folder;
    const QString path = writeFile(folder, name, content);
    TMemoryImage image;
    QVERIFY(image.PrepareForExtension(name.section(QLatin1Char('.'), -1)) != 0);
    QVERIFY(!image.LoadFromFile(path));
    QByteArray blob;
    QCOMPARE(image.SaveToTaggedStream(blob), 0);
    QVERIFY(blob.isEmpty());
  }

  // LoadFromTaggedStream returns the first byte as it is, even an unknown 9, and 0 for no bytes;
  // only known tags keep their bytes for saving.
  void storedStreamsLoadByTheirTag_data() {
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("kept");
    QTest::newRow("empty") << QByteArray() << 0 << false;
    QTest::newRow("unknown tag") << tagged(9, encoded("BMP")) << 9 << false;
    // Damaged pictures show empty but lose nothing when stored again.
    QTest::newRow("damaged jpeg") << tagged(2, QByteArray("\xFF\xD8 broken", 9)) << 2 << true;
    QTest::newRow("damaged bitmap") << tagged(1, QByteArray("BM")) << 1 << true;
  }
  void storedStreamsLoadByTheirTag() {
    QFETCH(QByteArray, blob);
    QFETCH(int, tag);
    QFETCH(bool, kept);
    TMemoryImage image;
    QCOMPARE(image.LoadFromTaggedStream(blob), tag);
    QVERIFY(image.Picture().isNull());
    QLabel label;
    label.setPixmap(QPixmap::fromImage(sample()));
    // Showing an empty picture must clear what the label showed before.
    image.ShowIn(&label);
    QVERIFY(label.pixmap().isNull());
    QByteArray saved;
    image.SaveToTaggedStream(saved);
    QCOMPARE(saved, kept ? blob : QByteArray());
  }

  void readerPhotoSurvivesTheDatabase_data() { testsupport::addEngineRows(); }
  // The tagged JPEG goes through a bound parameter and must come back as byte 2 followed by the
  // original JPEG bytes, then show at the sample's 32 by 24 size.
  void readerPhotoSurvivesTheDatabase() {
    LIBRARY_TEST_DATABASE(fixture);
    db::Database& database = fixture.database();
    QTemporaryDir folder;
    const QByteArray jpeg = encoded("JPG");
    TMemoryImage taken;
    QCOMPARE(taken.PrepareForExtension(QStringLiteral("jpg")), 2);
    QVERIFY(taken.LoadFromFile(writeFile(folder, QStringLiteral("张三.jpg"), jpeg)));
    QByteArray blob;
    taken.SaveToTaggedStream(blob);
    db::Query(database, QStringLiteral("INSERT INTO Readers (Code, Name, Photo) VALUES (:c, :n, :p)"))
        .bind(QStringLiteral(":c"), QStringLiteral("R1"))
        .bind(QStringLiteral(":n"), QStringLiteral("张三"))
        .bind(QStringLiteral(":p"), blob)
        .exec();

    db::Query read(database, QStringLiteral("SELECT Photo FROM Readers WHERE Code = :c"));
    read.bind(QStringLiteral(":c"), QStringLiteral("R1")).exec();
    QVERIFY(read.next());
    const QByteArray stored = read.value(QStringLiteral("Photo")).toByteArray();
    QCOMPARE(stored, QByteArray(1, '\x02') + jpeg);

    TMemoryImage shown;
    QCOMPARE(shown.LoadFromTaggedStream(stored), 2);
    QLabel label;
    shown.ShowIn(&label);
    QCOMPARE(label.pixmap().size(), QSize(32, 24));
  }
};

QTEST_MAIN(TestMemoryImage)
#include "tst_memoryimage.moc"
