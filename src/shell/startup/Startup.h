#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/db/Database.h"
#include "shell/startup/DbLinkSettings.h"
#include "shell/startup/Edition.h"

namespace shell {

// What start-up hands to the main window.
struct StartupResult {
  Edition edition = Edition::Standalone;
  // Open, except on the network edition when the operator declined to change the settings
  // of a connection that failed (types "1" and "2"): the main window then opens unconnected.
  db::Database database;
  // The network edition's settings of the last attempt.
  DbLinkSettings settings;

  db::Dialect dialect() const {
    return edition == Edition::Network ? db::Dialect::Postgres : db::Dialect::Sqlite;
  }
};

// From the choice of the edition to the open database. Ending the program is a result, not a
// side effect: run() returns nothing and main() returns before any main window exists.
class Startup {
 public:
  // Shows the link-settings dialog on that settings file; true when it was confirmed.
  using LinkSettingsEditor = std::function<bool(const QString& settingsPath)>;

  Startup(QString programFolder, LinkSettingsEditor editLinkSettings);

  static Edition editionIn(const QString& programFolder);

  // Empty when the program is to end (its message has been shown).
  std::optional<StartupResult> run();

  // The network connection, asking to change the settings for as long as it fails and the
  // operator answers Yes and confirms the dialog.
  std::optional<StartupResult> ConnectDatabase();

 private:
  std::optional<StartupResult> openStandalone();
  QString settingsPath() const;

  QString programFolder_;
  LinkSettingsEditor editLinkSettings_;
};

}  // namespace shell
