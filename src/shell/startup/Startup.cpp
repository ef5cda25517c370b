/*
 * Chooses the edition from whether the link-settings file exists in the program folder, then opens
 * either the local SQLite file or a network connection through NetworkConnector. The network path
 * loops: after each failed attempt it asks the operator, runs the injected settings editor on the
 * same file, and tries again with the settings read afresh. An empty optional means start-up is to
 * end, and the caller gets no database.
 */
#include "shell/startup/Startup.h"

#include <QDir>
#include <QFile>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/prompt/Prompt.h"
#include "shell/startup/NetworkConnector.h"

namespace shell {

using platform::Prompt;
using platform::PromptAnswer;

namespace {

const QString kStandaloneFile = QStringLiteral("Book.db");

}  // namespace

Startup::Startup(QString programFolder, LinkSettingsEditor editLinkSettings)
    : programFolder_(std::move(programFolder)), editLinkSettings_(std::move(editLinkSettings)) {}

Edition Startup::editionIn(const QString& programFolder) {
  // The file whose presence selects the network edition is also the one settingsPath() hands to
  // the reader and to the editor.
  return QFile::exists(QDir(programFolder).filePath(QString::fromLatin1(DbLinkSettings::kFileName)))
             ? Edition::Network
             : Edition::Standalone;
}

QString Startup::settingsPath() const {
  return QDir(programFolder_).filePath(QString::fromLatin1(DbLinkSettings::kFileName));
}

std::optional<StartupResult> Startup::run() {
  return editionIn(programFolder_) == Edition::Network ? ConnectDatabase() : openStandalone();
}

std::optional<StartupResult> Startup::openStandalone() {
  StartupResult result;
  result.edition = Edition::Standalone;
  try {
    result.database = db::Database::openSqlite(QDir(programFolder_).filePath(kStandaloneFile));
    // SQLite takes an empty file for an empty database; without tables it is none of ours.
    if (db::Query(result.database, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"))
            .scalar()
            .toInt() == 0)
      throw db::DbError(QStringLiteral("数据库是空的"));
  } catch (const db::DbError&) {
    // Any DbError ends start-up with this message, whether it came from opening the file or from
    // the empty-database check above.
    Prompt::message(QStringLiteral("连接桌面数据库失败！系统将退出！"));
    return std::nullopt;
  }
  return result;
}

std::optional<StartupResult> Startup::ConnectDatabase() {
  const NetworkConnector connector(programFolder_);
  for (;;) {
    StartupResult result;
    result.edition = Edition::Network;
    // Read again on every pass, so the settings the editor wrote in the previous pass are the ones
    // tried now.
    result.settings = DbLinkSettings::read(settingsPath());
    ConnectionAttempt attempt = connector.connect(result.settings);
    if (attempt.opened()) {
      result.database = attempt.database;
      return result;
    }
    const PromptAnswer answer = Prompt::ask(
        QStringLiteral("数据库连接错误！是否现在重新设置！") + QLatin1Char('\n') + attempt.failure,
        QStringLiteral("提示"), platform::PromptButtons::YesNo, platform::PromptIcon::Error);
    if (answer == PromptAnswer::Yes) {
      // A confirmed edit loops back to a new attempt; a missing editor or a cancelled dialog ends
      // start-up.
      if (editLinkSettings_ && editLinkSettings_(settingsPath())) continue;
      return std::nullopt;
    }
    // On No, OS-login settings end start-up; any other settings return with `database` never
    // assigned, so the main window opens unconnected.
    if (result.settings.usesOsLogin()) return std::nullopt;
    return result;
  }
}

}  // namespace shell
