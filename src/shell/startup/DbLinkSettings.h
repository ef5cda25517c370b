#pragma once

#include <QString>

#include "platform/db/Database.h"

namespace shell {

// The network edition's connection settings, the seven keys of "DbConfig.ini". The password is
// held plain here and enciphered in the file.
struct DbLinkSettings {
  static constexpr const char* kFileName = "DbConfig.ini";

  QString dataBaseType = QStringLiteral("SQLServer");  // written by the dialog, decides nothing
  QString connDbType = QStringLiteral("1");
  QString connTimeOut = QStringLiteral("30");  // seconds, as text
  QString dataBaseName;
  QString userId;
  QString password;
  QString dataSource;

  // Reads the file, each key with its default when absent; a missing file gives every default.
  static DbLinkSettings read(const QString& path);
  // Writes the seven keys in their fixed order, creating the file, readable by its owner only.
  bool write(const QString& path, QString* error = nullptr) const;

  // "3": the operating-system login (peer authentication), no user or password sent.
  bool usesOsLogin() const { return connDbType == QLatin1String("3"); }

  // Where and how to connect to `database` on the configured server:
  //   "1" (and any unknown type) password login; an empty data source is the local socket,
  //   "2" password login over TCP; an empty data source is localhost,
  //   "3" the operating-system login; an empty data source is the local socket.
  // The data source is a host name or address, or a socket folder, either optionally followed
  // by ":port" (default 5432). Throws db::DbError when the time-out is not an integer.
  db::PostgresSettings postgresSettings(const QString& database) const;
};

}  // namespace shell
