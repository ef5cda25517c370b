/*
 * Maps DbLinkSettings to seven keys in three INI sections and turns them into PostgreSQL
 * connection settings. The password is deciphered on reading and enciphered on writing.
 * postgresSettings combines three things: the parsed time-out, the data source split into host and
 * port, and the login kind chosen by connDbType.
 */
#include "shell/startup/DbLinkSettings.h"

#include <QRegularExpression>

#include "platform/cipher/ConfigCipher.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"

namespace shell {

namespace {

const QString kTypeSection = QStringLiteral("DataBaseType");
const QString kTypeKey = QStringLiteral("DataBaseType");
const QString kConnSection = QStringLiteral("ConnDB");
const QString kConnTypeKey = QStringLiteral("ConnDBType");
const QString kTimeOutKey = QStringLiteral("ConnTimeOut");
const QString kDatabaseSection = QStringLiteral("DataBase");
const QString kNameKey = QStringLiteral("DataBaseName");
const QString kUserKey = QStringLiteral("User ID");
const QString kPasswordKey = QStringLiteral("Password");
const QString kSourceKey = QStringLiteral("DataSource");

constexpr int kDefaultPort = 5432;

// Surrounding spaces are tolerated, so " 30 " gives 30. "30s" or an empty text throws DbError
// quoting the text.
int timeoutSeconds(const QString& text) {
  bool ok = false;
  const int seconds = text.trimmed().toInt(&ok);
  if (!ok) throw db::DbError(QStringLiteral("'%1' 不是有效的整数值").arg(text));
  return seconds;
}

// Splits "host:port", "[v6-address]:port" and "/socket/folder:port".
void applyDataSource(const QString& dataSource, db::PostgresSettings& settings) {
  // The greedy first group takes everything up to the last colon that is followed only by one to
  // five digits.
  static const QRegularExpression withPort(QStringLiteral("^(.*):(\\d{1,5})$"));
  QString host = dataSource.trimmed();
  // The default is set before matching, so a source without ":port" keeps 5432.
  settings.port = kDefaultPort;
  const QRegularExpressionMatch match = withPort.match(host);
  if (match.hasMatch()) {
    const QString hostPart = match.captured(1);
    const bool bracketed = hostPart.startsWith(QLatin1Char('[')) && hostPart.endsWith(QLatin1Char(']'));
    // Examples: "db1:6000" gives host db1 and port 6000. "[::1]:6000" is bracketed and gives host
    // [::1] and port 6000. For "fe80::1" the host part "fe80:" holds a colon, so the whole text
    // stays the host with port 5432. "/run/pg:5433" gives host /run/pg and port 5433.
    if (bracketed || !hostPart.contains(QLatin1Char(':'))) {
      host = hostPart;
      settings.port = match.captured(2).toInt();
    }
  }
  // Brackets are removed whether or not a port followed, so "[::1]" becomes "::1".
  if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
    host = host.mid(1, host.size() - 2);
  settings.host = host;
}

}  // namespace

DbLinkSettings DbLinkSettings::read(const QString& path) {
  const platform::IniFile file(path);
  DbLinkSettings settings;
  // The struct's own defaults are passed as the fallbacks for the type, the connection type and
  // the time-out.
  settings.dataBaseType = file.value(kTypeSection, kTypeKey, settings.dataBaseType);
  settings.connDbType = file.value(kConnSection, kConnTypeKey, settings.connDbType);
  settings.connTimeOut = file.value(kConnSection, kTimeOutKey, settings.connTimeOut);
  settings.dataBaseName = file.value(kDatabaseSection, kNameKey);
  settings.userId = file.value(kDatabaseSection, kUserKey);
  // The file holds the enciphered form; the field holds it plain.
  settings.password = platform::DecryptConfigString(file.value(kDatabaseSection, kPasswordKey));
  settings.dataSource = file.value(kDatabaseSection, kSourceKey);
  return settings;
}

bool DbLinkSettings::write(const QString& path, QString* error) const {
  platform::IniFile file(path);
  // The order of these calls is the order the keys are written in.
  file.setValue(kTypeSection, kTypeKey, dataBaseType);
  file.setValue(kConnSection, kConnTypeKey, connDbType);
  file.setValue(kConnSection, kTimeOutKey, connTimeOut);
  file.setValue(kDatabaseSection, kNameKey, dataBaseName);
  file.setValue(kDatabaseSection, kUserKey, userId);
  file.setValue(kDatabaseSection, kPasswordKey, platform::EncryptConfigString(password));
  file.setValue(kDatabaseSection, kSourceKey, dataSource);
  // The result and any error text come from saving the INI file.
  return file.save(error);
}

db::PostgresSettings DbLinkSettings::postgresSettings(const QString& database) const {
  db::PostgresSettings settings;
  // The time-out is parsed first, so a bad value throws before anything else is filled.
  settings.connectTimeoutSeconds = timeoutSeconds(connTimeOut);
  settings.database = database;
  applyDataSource(dataSource, settings);
  // Under the operating-system login no user or password is set, and the host stays as parsed,
  // possibly empty.
  if (usesOsLogin()) {
    settings.osAuthentication = true;
    return settings;
  }
  settings.user = userId;
  settings.password = password;
  // Only type "2" turns an empty host into localhost. Type "1" and any unknown type keep the empty
  // host.
  if (connDbType == QLatin1String("2") && settings.host.isEmpty())
    settings.host = QStringLiteral("localhost");
  return settings;
}

}  // namespace shell
