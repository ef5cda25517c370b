#include <QDir>
#include <QtTest>

#include "FuzzEntries.h"

// Every file of the fuzz corpus and every crash file found so far, fed once more to its entry:
// the test fails by crashing (or by the sanitizers of a sanitizer build).
class FuzzCorpusTest : public QObject {
  Q_OBJECT

 private slots:
  void replays_data();
  void replays();
};

namespace {

using Entry = int (*)(const std::uint8_t*, std::size_t);

Entry entryOf(const QString& name) {
  if (name == QLatin1String("xlsx_file")) return fuzz::xlsxFile;
  if (name == QLatin1String("xlsx_parts")) return fuzz::xlsxParts;
  if (name == QLatin1String("xls_file")) return fuzz::xlsFile;
  if (name == QLatin1String("xls_stream")) return fuzz::xlsStream;
  return nullptr;
}

}  // namespace

void FuzzCorpusTest::replays_data() {
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("path");
  int files = 0;
  for (const QString& kind : {QStringLiteral("corpus"), QStringLiteral("crashes")}) {
    const QDir kindFolder(QStringLiteral(FUZZ_DIR "/") + kind);
    for (const QString& entry : kindFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      const QDir folder(kindFolder.filePath(entry));
      for (const QString& name : folder.entryList(QDir::Files)) {
        QTest::newRow(qPrintable(kind + QLatin1Char('/') + entry + QLatin1Char('/') + name))
            << entry << folder.filePath(name);
        ++files;
      }
    }
  }
  QVERIFY(files > 0);
}

void FuzzCorpusTest::replays() {
  QFETCH(QString, entry);
  QFETCH(QString, path);
  const Entry feed = entryOf(entry);
  QVERIFY2(feed, qPrintable(entry));
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray data = file.readAll();
  QCOMPARE(feed(reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())), 0);
}

QTEST_GUILESS_MAIN(FuzzCorpusTest)
#include "tst_fuzzcorpus.moc"
