/*
 * Changes the current operator's password. submit checks the old entry against the plain password
 * held since login, compares the two new entries, hashes the new one and writes it inside a
 * transaction. Each outcome is told through Prompt before submit returns. When the commit gets no
 * answer, takeStoredPassword reads the row back to decide which password values_ keeps.
 */
#include "shell/PasswordChange.h"

#include "platform/db/CommitOutcomeUnknown.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompt.h"
#include "shell/PasswordHash.h"

namespace shell {

using platform::Prompt;
using platform::PromptIcon;

namespace {

// An empty password stays empty. A password longer than kLongestPassword, or one whose hash cannot
// be made, throws DbError, so submit reports a failed change before the database is touched.
QString storedForm(const QString& password) {
  if (password.isEmpty()) return {};
  const QString hash =
      password.size() > PasswordChange::kLongestPassword ? QString() : PasswordHash::hashed(password);
  if (hash.isEmpty()) throw db::DbError(QStringLiteral("密码无法保存"));
  return hash;
}

}  // namespace

PasswordChange::Outcome PasswordChange::submit(const QString& oldPassword, const QString& newPassword,
                                               const QString& repeated) {
  const QString warning = QStringLiteral("警告");
  // The trimmed old entry is compared in constant time with the plain password in memory, not with
  // the stored hash.
  if (!PasswordHash::sameText(oldPassword.trimmed(), values_.OperatorPassword)) {
    Prompt::inform(QStringLiteral("输入的原有密码不正确"), warning, PromptIcon::Warning);
    return Outcome::WrongOldPassword;
  }
  const QString password = newPassword.trimmed();
  // Both new entries are trimmed before comparing, so " abc" and "abc " count as alike.
  if (password != repeated.trimmed()) {
    Prompt::inform(QStringLiteral("两次输入的新密码不相同！"), warning, PromptIcon::Warning);
    return Outcome::NewPasswordsDiffer;
  }
  try {
    // Hashed before the transaction: the hash takes its time outside the write lock.
    const QString stored = storedForm(password);
    db::Transaction transaction(values_.database);
    db::Query(values_.database, QStringLiteral("UPDATE CZRYB SET Pass = :pass WHERE Id = :id"))
        .bind(QStringLiteral(":pass"), stored)
        .bind(QStringLiteral(":id"), values_.OperatorId)
        .execExpecting(1);
    transaction.commit();
  } catch (const db::CommitOutcomeUnknown& unanswered) {
    // The new password may be stored or not: neither "成功" nor "失败" is true.
    Prompt::inform(unanswered.text(), warning, PromptIcon::Warning);
    // The typed password replaces the one in memory only if the row is found to hold it.
    takeStoredPassword(password);
    return Outcome::Unanswered;
  } catch (const db::DbError& error) {
    // Only a server out of reach shows the engine's own text; any other failure shows the fixed
    // failure message.
    const bool unreachable = db::failure::isServerUnreachable(error.text());
    Prompt::inform(unreachable ? error.text() : QStringLiteral("密码修改失败！"), warning,
                   PromptIcon::Warning);
    return Outcome::Failed;
  }
  // The password in memory changes only after a successful commit, so a failed change keeps the
  // old one for the next check.
  values_.OperatorPassword = password;
  Prompt::inform(QStringLiteral("密码修改成功！"), QStringLiteral("提示"), PromptIcon::Information);
  return Outcome::Changed;
}

void PasswordChange::takeStoredPassword(const QString& typed) {
  try {
    const QString stored =
        db::Query(values_.database, QStringLiteral("SELECT Pass FROM CZRYB WHERE Id = :id"))
            .bind(QStringLiteral(":id"), values_.OperatorId)
            .scalar()
            .toString();
    // matches also accepts a plain stored text, so an unhashed row is recognised as well.
    if (PasswordHash::matches(typed, stored)) values_.OperatorPassword = typed;
  } catch (const db::DbError&) {
    // Unread, the password last known stays the one asked for.
  }
}

}  // namespace shell
