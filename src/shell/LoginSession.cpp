#include "shell/LoginSession.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/prompt/Prompt.h"
#include "shell/ConfigIniFile.h"

namespace shell {

using platform::Prompt;
using platform::PromptIcon;

namespace {

struct OperatorRow {
  bool found = false;
  int id = 0;
  QString name;
  QString password;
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
    row.password = query.text(QStringLiteral("Pass")).trimmed();
  }
  return row;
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
  if (row.password != password)
    return failed(Outcome::WrongPassword, QStringLiteral("用户密码错误，请重新登录！"));

  values_.OperatorCode = code;
  values_.OperatorName = row.name;
  values_.LoginTime = QDateTime::currentDateTime();
  values_.OperatorPassword = row.password;
  values_.OperatorId = row.id;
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
