/*
 * Reports failed saves to the operator. SaySaveFailed chooses its wording by whether the commit's
 * outcome is known. SayChangedElsewhere looks through the saved lists for a row another
 * workstation changed, then reads those rows again in every list.
 */
#include "shell/SaveFailure.h"

#include "platform/batch/BatchTable.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompt.h"

namespace shell {

using platform::Prompt;

void SaySaveFailed(QWidget* window, bool outcomeUnknown, const QString& error,
                   const std::function<void()>& readAgain) {
  if (!outcomeUnknown) {
    // Prompt::message returns void, so returning its call ends here after the bare text is shown.
    if (db::failure::isServerUnreachable(error)) return Prompt::message(error, window);
    Prompt::message(QStringLiteral("保存失败！") + QLatin1Char('\n') + error, window);
    return;
  }
  Prompt::message(error, window);
  // Without a reader, only the commit's words are shown.
  if (!readAgain) return;
  try {
    readAgain();
  } catch (const db::DbError& failure) {
    Prompt::message(failure.text(), window);
  }
}

bool SayChangedElsewhere(QWidget* window, const QList<SavedList>& lists) {
  for (const SavedList& named : lists) {
    const QVariant key = named.rows->changedElsewhereKey();
    // A null key means this list has no such row. Only the first list that has one is named.
    if (key.isNull()) continue;
    const QString name = named.rows->valueOfKey(key, named.nameField).toString();
    Prompt::message(QStringLiteral("保存失败！\n记录“%1”已被其他工作站修改或删除，已重新读取。")
                        .arg(name.isEmpty() ? key.toString() : name),
                    window);
    try {
      // Every list rereads its rows changed elsewhere, not just the list that was named. A failed
      // read is shown, and the result is still true.
      for (const SavedList& list : lists) list.rows->readRowsChangedElsewhere();
    } catch (const db::DbError& failure) {
      Prompt::message(failure.text(), window);
    }
    return true;
  }
  return false;
}

}  // namespace shell
