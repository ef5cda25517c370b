#include "shell/LoginSession.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/prompt/Prompt.h"
#include "shell/ConfigIniFile.h"
#include "shell/PasswordHash.h"

namespace shell {

using platform::Prompt;
using platform::PromptIcon;

namespace {

struct OperatorRow {
  bool found = false;
  int id = 0;
  QString name;
  QString stored;  // Pass as the row holds it
};

// Codes match without regard to case or surrounding blanks, as the operators knew them; the
// lowest id wins when several operators share a code.
OperatorRow operatorWithCode(const db::Database& database, const QString& code) {
  db::Query query(database,
                  QStringLiteral("SELECT Id, Name, Pass FROM CZRYB WHERE lower(trim(Code)) = lower(:code) "
                                 "ORDER BY Id"));
  query.bind(QStringLiteral(":code"), code).exec();
  OperatorRow row;
  if (query.next()) {
    row.found = true;
    row.id = query.integer(QStringLiteral("Id"));
    row.name = query.text(QStringLiteral("Name")).trimmed();
    row.stored = query.text(QStringLiteral("Pass"));
  }
  return row;
}

// A password still kept as typed (a database from before hashes) is replaced by its hash once
// it has proved right. Unless another workstation changed it meanwhile; and a failure (a
// column not yet widened) leaves it as it was: the login stands either way.
void replaceByHash(const db::Database& database, const OperatorRow& row, const QString& password) {
  if (password.isEmpty() || PasswordHash::isHash(row.stored.trimmed())) return;
  const QString hash = PasswordHash::hashed(password);
  if (hash.isEmpty()) return;
  try {
    db::Query(database, QStringLiteral("UPDATE CZRYB SET Pass = :hash WHERE Id = :id AND Pass = :stored"))
        .bind(QStringLiteral(":hash"), hash)
        .bind(QStringLiteral(":id"), row.id)
        .bind(QStringLiteral(":stored"), row.stored)
        .exec();
  } catch (const db::DbError&) {
  }
}

}  // namespace

LoginSession::Outcome LoginSession::submit(const QString& typedCode, const QString& typedPassword) {
  const QString code = typedCode.trimmed();
  const QString password = typedPassword.trimmed();
  OperatorRow row;
  try {
    row = operatorWithCode(values_.database, code);
  } catch (const db::DbError& error) {
    Prompt::message(error.text());
    return Outcome::NotTried;
  }
  if (!row.found) return failed(Outcome::UnknownCode, QStringLiteral("没有此用户，请重新登录！"));
  if (!PasswordHash::matches(password, row.stored.trimmed()))
    return failed(Outcome::WrongPassword, QStringLiteral("用户密码错误，请重新登录！"));

  values_.OperatorCode = code;
  values_.OperatorName = row.name;
  values_.LoginTime = QDateTime::currentDateTime();
  // As typed, never the hash: the password change compares the old password with it.
  values_.OperatorPassword = password;
  values_.OperatorId = row.id;
  replaceByHash(values_.database, row, password);
  const ConfigIniFile config;
  if (config.exists()) config.write(QStringLiteral("LoginCode"), code);
  return Outcome::LoggedIn;
}

LoginSession::Outcome LoginSession::failed(Outcome outcome, const QString& message) {
  Prompt::inform(message, QStringLiteral("警告"), PromptIcon::Warning);
  if (++failures_ < kAllowedFailures) return outcome;
  Prompt::inform(QStringLiteral("对不起，您没有权限登录该系统！"), QStringLiteral("错误"), PromptIcon::Error);
  return Outcome::Refused;
}

}  // namespace shell
