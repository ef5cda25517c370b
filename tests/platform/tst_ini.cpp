/*
 * Checks IniFile against configuration files written as raw bytes: CRLF or LF line ends, GBK or
 * UTF-8 with a byte-order mark, blanks, quotes, comments and repeated keys. Reads are compared
 * with a default of "default", so a missing key is told apart from an empty value. The write tests
 * check the saved bytes exactly: a new file keeps the order in which values were set, and a
 * rewrite changes only those values. They also cover owner-only permissions and a failed save, and
 * besideProgram and programFolder are checked against LIBRARY_PROGRAM_DIR.
 */
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"

using platform::IniFile;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GBK bytes for text, used to test that non-UTF-8 files are read and kept.
QByteArray gbk(const QString& text) {
  QStringEncoder encoder("GBK");
  return encoder(text);
}

}  // namespace

class TestIniFile : public QObject {
  Q_OBJECT

 private slots:
  void reading_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // One CRLF file shared by the first four rows. It has a key with a blank in it and a value
    // that itself holds '='.
    const QByteArray windows =
        "[DataBaseType]\r\nDataBaseType=SQLServer\r\n[ConnDB]\r\nConnDBType=2\r\n"
        "ConnTimeOut=30\r\n[DataBase]\r\nDataBaseName=Book\r\nUser ID=sa\r\n"
        "Password=Pow=\r\nDataSource=server1\r\n";
    QTest::newRow("CRLF file") << windows << "ConnDB"
                               << "ConnTimeOut"
                               << "30";
    QTest::newRow("key with a blank") << windows << "DataBase"
                                      << "User ID"
                                      << "sa";
    QTest::newRow("value split at the first =") << windows << "DataBase"
                                                << "Password"
                                                << "Pow=";
    // Both the section name and the key differ in case from the file, and are still found.
    QTest::newRow("names ignore case") << windows << "database"
                                       << "USER id"
                                       << "sa";
    QTest::newRow("last line without line end") << QByteArray("[a]\r\nk=v") << "a"
                                                << "k"
                                                << "v";
    QTest::newRow("GBK text") << (gbk(QStringLiteral("[单位]\r\n名称=北京图书馆\r\n")))
                              << QStringLiteral("单位") << QStringLiteral("名称")
                              << QStringLiteral("北京图书馆");
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF[s]\nk=\xE5\x9B\xBE") << "s"
                                                  << "k" << QStringLiteral("图");
    // Blanks around the brackets, the key and the value are trimmed; the blank inside "v w" stays.
    QTest::newRow("blanks around names and value") << QByteArray(" [ s ] \n  k  =  v w  \n") << "s"
                                                   << "k"
                                                   << "v w";
    QTest::newRow("enclosing quotes removed") << QByteArray("[s]\nk=\"a;b\"\n") << "s"
                                              << "k"
                                              << "a;b";
    // Only a matched pair of quotes is removed; a single opening quote stays part of the value.
    QTest::newRow("lone quote kept") << QByteArray("[s]\nk=\"ab\n") << "s"
                                     << "k"
                                     << "\"ab";
    // The two keys differ only in case, so they are the same key, and the first wins.
    QTest::newRow("first of repeated keys") << QByteArray("[s]\nk=1\nK=2\n") << "s"
                                            << "k"
                                            << "1";
    // k belongs to [s], so asking for it in [t] gives the default.
    QTest::newRow("key in another section") << QByteArray("[s]\nk=1\n[t]\n") << "t"
                                            << "k"
                                            << "default";
    QTest::newRow("comment is no key") << QByteArray("[s]\n;k=1\n") << "s"
                                       << ";k"
                                       << "default";
    // A key above the first section cannot be reached even with an empty section name.
    QTest::newRow("key before any section") << QByteArray("k=1\n[s]\n") << ""
                                            << "k"
                                            << "default";
    // A key that is present with nothing after '=' reads as empty, not as the default.
    QTest::newRow("empty value") << QByteArray("[s]\nk=\n") << "s"
                                 << "k"
                                 << "";
  }
  void reading() {
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("DbConfig.ini"));
    writeBytes(path, content);
    QCOMPARE(IniFile(path).value(section, key, QStringLiteral("default")), expected);
  }

  void missingFileReadsEmptyAndIsNotCreated() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Config.ini"));
    IniFile file(path);
    QVERIFY(!file.exists());
    QCOMPARE(file.value(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    // Reading a missing file must not create it.
    QVERIFY(!QFile::exists(path));
  }

  void newFileKeepsTheOrderOfWriting() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("DbConfig.ini"));
    IniFile file(path);
    file.setValue(QStringLiteral("DataBaseType"), QStringLiteral("DataBaseType"),
                  QStringLiteral("SQLServer"));
    file.setValue(QStringLiteral("ConnDB"), QStringLiteral("ConnDBType"), QStringLiteral("3"));
    file.setValue(QStringLiteral("ConnDB"), QStringLiteral("ConnTimeOut"), QStringLiteral("30"));
    file.setValue(QStringLiteral("DataBase"), QStringLiteral("User ID"), QStringLiteral("a=b;c"));
    QVERIFY(file.save());
    // The saved file uses LF line ends and no blanks around '='. The value is written without
    // quotes even though it holds '=' and ';'.
    QCOMPARE(readBytes(path), QByteArray("[DataBaseType]\nDataBaseType=SQLServer\n[ConnDB]\nConnDBType=3\n"
                                         "ConnTimeOut=30\n[DataBase]\nUser ID=a=b;c\n"));
    QCOMPARE(IniFile(path).value(QStringLiteral("DATABASE"), QStringLiteral("user id")),
             QStringLiteral("a=b;c"));
  }

  // A rewrite changes only the values set: other lines, comments and the key's own spelling stay.
  void rewriteKeepsWhatItDidNotChange() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("DbConfig.ini"));
    // Hand-made CRLF content with a comment, a blank line, a quoted value and a GBK line.
    writeBytes(path,
               QByteArray("; made by hand\r\n[ConnDB]\r\nconndbtype=1\r\n\r\n[Other]\r\nName=\"x\"\r\n") +
                   gbk(QStringLiteral("单位=图书馆\r\n")));
    IniFile file(path);
    file.setValue(QStringLiteral("CONNDB"), QStringLiteral("ConnDBType"), QStringLiteral("2"));
    file.setValue(QStringLiteral("ConnDB"), QStringLiteral("ConnTimeOut"), QStringLiteral("45"));
    file.setValue(QStringLiteral("DataBase"), QStringLiteral("DataSource"), QStringLiteral("host"));
    QVERIFY(file.save());
    // After the save, the CRLF ends become LF and the GBK line comes back as UTF-8. The existing
    // key keeps its lower-case spelling. ConnTimeOut goes right after the last key of [ConnDB],
    // before the blank line, and the missing [DataBase] section is added at the end.
    QCOMPARE(QString::fromUtf8(readBytes(path)),
             QStringLiteral("; made by hand\n[ConnDB]\nconndbtype=2\nConnTimeOut=45\n\n[Other]\nName=\"x\"\n"
                            "单位=图书馆\n[DataBase]\nDataSource=host\n"));
  }

  void savedFileIsReadableByItsOwnerOnly() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("DbConfig.ini"));
    writeBytes(path, "[s]\nk=1\n");
    // In Qt's flags 0x6644 is read and write for owner and user, and read for group and others.
    // After the save no group or other bits may remain.
    QVERIFY(QFile::setPermissions(path, QFile::Permissions(0x6644)));
    IniFile file(path);
    file.setValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2"));
    QVERIFY(file.save());
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner);
  }

  void failedSaveReportsAndLeavesNoFile() {
    QTemporaryDir folder;
    // The missing folder is never created, so the save has to fail.
    const QString path = folder.filePath(QStringLiteral("missing/DbConfig.ini"));
    IniFile file(path);
    file.setValue(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("1"));
    QString error;
    QVERIFY(!file.save(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(path));
  }

  void programFolderFollowsTheEnvironment() {
    QTemporaryDir folder;
    qputenv("LIBRARY_PROGRAM_DIR", folder.path().toLocal8Bit());
    QCOMPARE(platform::besideProgram(QStringLiteral("DbConfig.ini")),
             folder.filePath(QStringLiteral("DbConfig.ini")));
    qunsetenv("LIBRARY_PROGRAM_DIR");
    // With the variable unset, the folder falls back to the application's own directory. The
    // variable stays unset after this test.
    QCOMPARE(platform::programFolder(), QCoreApplication::applicationDirPath());
  }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_ini.moc"
