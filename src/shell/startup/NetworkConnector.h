#pragma once

#include <QString>
#include <functional>

#include "platform/db/Database.h"
#include "shell/startup/DbLinkSettings.h"

namespace shell {

// The outcome of one connection attempt: an open database, or the failure's message.
struct ConnectionAttempt {
  db::Database database;
  QString failure;
  bool opened() const { return database.isOpen(); }
};

// Opens the network edition's database as "DbConfig.ini" describes it. Under the
// operating-system login a database missing on the server is first created from "DBFile".
// Serves start-up and the link-settings dialog's test, each with its own connection.
class NetworkConnector {
 public:
  explicit NetworkConnector(QString programFolder);

  ConnectionAttempt connect(const DbLinkSettings& settings) const;

 private:
  // After a failed first attempt under the operating-system login; the first failure's message
  // is composed only when it is the one to show.
  ConnectionAttempt installAndConnect(const DbLinkSettings& settings,
                                      const std::function<QString()>& firstFailure) const;

  QString programFolder_;
};

}  // namespace shell
