/*
 * Tests that DbLinkSettings reads and writes the database link INI file and turns it into
 * PostgreSQL connection settings. Each case either writes a file into a fresh temporary folder and
 * reads it with read, or fills the fields, calls write and reads the bytes back, or calls
 * postgresSettings. The cases cover the defaults for an empty file, a CRLF file with an enciphered
 * password, key order and owner-only permissions on write, how connDbType and dataSource choose
 * host, port and OS login, and the error a non-numeric time-out raises.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/cipher/ConfigCipher.h"
#include "platform/db/DbError.h"
#include "shell/startup/DbLinkSettings.h"

using shell::DbLinkSettings;

namespace {

// Writes content to DbConfig.ini in the given folder and returns its path. The path is returned
// even when the open fails, so the caller gets no sign of that failure.
QString writeFile(const QTemporaryDir& folder, const QByteArray& content) {
  const QString path = folder.filePath(QStringLiteral("DbConfig.ini"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
  return path;
}

}  // namespace

class TestDbLinkSettings : public QObject {
  Q_OBJECT

 private slots:
  // An empty file must yield SQLServer, connection type 1 and a 30 second time-out, with every
  // link field empty.
  void emptyFileGivesTheDefaults() {
    QTemporaryDir folder;
    const DbLinkSettings settings = DbLinkSettings::read(writeFile(folder, {}));
    QCOMPARE(settings.dataBaseType, QStringLiteral("SQLServer"));
    QCOMPARE(settings.connDbType, QStringLiteral("1"));
    QCOMPARE(settings.connTimeOut, QStringLiteral("30"));
    QVERIFY(settings.dataBaseName.isEmpty() && settings.userId.isEmpty() && settings.password.isEmpty() &&
            settings.dataSource.isEmpty());
  }

  // As the Windows program wrote it: CRLF, the password enciphered.
  void windowsFileIsRead() {
    QTemporaryDir folder;
    // The text mixes CRLF line ends, a key containing a blank (User ID) and an enciphered
    // password. The exact comparisons below need read to drop the CR from each value and to turn
    // the enciphered password back into the plain text expected.
    const QString path =
        writeFile(folder,
                  "[DataBaseType]\r\nDataBaseType=Access\r\n[ConnDB]\r\nConnDBType=3\r\nConnTimeOut=15\r\n"
                  "[DataBase]\r\nDataBaseName=Book\r\nUser ID=sa\r\nPassword=Hc5keEamhNdYV8Z=\r\n"
                  "DataSource=server1\r\n");
    const DbLinkSettings settings = DbLinkSettings::read(path);
    QCOMPARE(settings.dataBaseType, QStringLiteral("Access"));
    QCOMPARE(settings.connDbType, QStringLiteral("3"));
    QCOMPARE(settings.connTimeOut, QStringLiteral("15"));
    QCOMPARE(settings.dataBaseName, QStringLiteral("Book"));
    QCOMPARE(settings.userId, QStringLiteral("sa"));
    QCOMPARE(settings.password, QStringLiteral("P@ss;word=1"));
    QCOMPARE(settings.dataSource, QStringLiteral("server1"));
  }

  // write is expected to emit the three groups in a fixed order with LF line ends and to keep the
  // default SQLServer type. It stores the password enciphered, so abc is written as LCFv. Reading
  // the file back must give the plain password and the host:port source unchanged.
  void writesTheKeysInOrderForItsOwnerOnly() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("DbConfig.ini"));
    DbLinkSettings settings;
    settings.connDbType = QStringLiteral("2");
    settings.connTimeOut = QStringLiteral("45");
    settings.dataBaseName = QStringLiteral("Book");
    settings.userId = QStringLiteral("lib");
    settings.password = QStringLiteral("abc");
    settings.dataSource = QStringLiteral("db.example:5433");
    QVERIFY(settings.write(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[DataBaseType]\nDataBaseType=SQLServer\n[ConnDB]\nConnDBType=2\n"
                                        "ConnTimeOut=45\n[DataBase]\nDataBaseName=Book\nUser ID=lib\n"
                                        "Password=LCFv\nDataSource=db.example:5433\n"));
    // Masks out every group and other read/write bit; an empty result means only the owner can
    // read or write the file.
    QCOMPARE(
        file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());
    const DbLinkSettings back = DbLinkSettings::read(path);
    QCOMPARE(back.password, QStringLiteral("abc"));
    QCOMPARE(back.dataSource, settings.dataSource);
  }

  void emptyPasswordIsStoredEmpty() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("DbConfig.ini"));
    // A default-constructed object has an empty password, and the cipher must not turn it into
    // text: the line must be written as Password= with nothing after it.
    QVERIFY(DbLinkSettings().write(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\nPassword=\n"));
  }

  // Each row gives a connection type and data source, then the host, port and OS-login flag
  // postgresSettings should produce. Type 1 takes the source as the host. Type 2 defaults an empty
  // source to localhost and splits a trailing :port, with brackets around an IPv6 address; a bare
  // ::1 is not split. Type 3 treats the source as a socket folder with OS login. The unknown type
  // 9 behaves as 1, and a missing port gives 5432.
  void serverSettings_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("dataSource");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("osLogin");
    QTest::newRow("1 local socket") << "1"
                                    << ""
                                    << "" << 5432 << false;
    QTest::newRow("1 host") << "1"
                            << "db.example"
                            << "db.example" << 5432 << false;
    QTest::newRow("2 localhost") << "2"
                                 << ""
                                 << "localhost" << 5432 << false;
    QTest::newRow("2 host and port") << "2"
                                     << "10.1.2.3:6543"
                                     << "10.1.2.3" << 6543 << false;
    QTest::newRow("2 IPv6 with port") << "2"
                                      << "[::1]:6543"
                                      << "::1" << 6543 << false;
    QTest::newRow("2 IPv6 alone") << "2"
                                  << "::1"
                                  << "::1" << 5432 << false;
    QTest::newRow("3 socket folder and port") << "3"
                                              << "/run/pg:55432"
                                              << "/run/pg" << 55432 << true;
    QTest::newRow("3 local socket") << "3"
                                    << ""
                                    << "" << 5432 << true;
    QTest::newRow("unknown type as 1") << "9"
                                       << ""
                                       << "" << 5432 << false;
  }
  // The time-out " 12 " has blanks on both sides and must come out as 12. The user and password
  // are handed on only when osAuthentication is off, and the database name comes from the
  // argument.
  void serverSettings() {
    QFETCH(QString, type);
    QFETCH(QString, dataSource);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, osLogin);
    DbLinkSettings settings;
    settings.connDbType = type;
    settings.dataSource = dataSource;
    settings.userId = QStringLiteral("lib");
    settings.password = QStringLiteral("p;w=1");
    settings.connTimeOut = QStringLiteral(" 12 ");
    const db::PostgresSettings server = settings.postgresSettings(QStringLiteral("Book"));
    QCOMPARE(server.host, host);
    QCOMPARE(server.port, port);
    QCOMPARE(server.database, QStringLiteral("Book"));
    QCOMPARE(server.connectTimeoutSeconds, 12);
    QCOMPARE(server.osAuthentication, osLogin);
    QCOMPARE(server.user, osLogin ? QString() : settings.userId);
    QCOMPARE(server.password, osLogin ? QString() : settings.password);
  }

  // A time-out made of letters must make postgresSettings throw db::DbError whose text quotes the
  // bad value; a normal return fails the test.
  void timeOutThatIsNoNumberFails() {
    DbLinkSettings settings;
    settings.connTimeOut = QStringLiteral("abc");
    try {
      settings.postgresSettings(QStringLiteral("Book"));
      QFAIL("a time-out of letters was accepted");
    } catch (const db::DbError& error) {
      QCOMPARE(error.text(), QStringLiteral("'abc' 不是有效的整数值"));
    }
  }
};

QTEST_GUILESS_MAIN(TestDbLinkSettings)
#include "tst_dblinksettings.moc"
