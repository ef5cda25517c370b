#include "shell/SaveFailure.h"

#include "platform/db/DbError.h"
#include "platform/prompt/Prompt.h"

namespace shell {

using platform::Prompt;

void SaySaveFailed(QWidget* window, bool outcomeUnknown, const QString& error,
                   const std::function<void()>& readAgain) {
  if (!outcomeUnknown) {
    if (db::failure::isServerUnreachable(error)) return Prompt::message(error, window);
    Prompt::message(QStringLiteral("保存失败！") + QLatin1Char('\n') + error, window);
    return;
  }
  Prompt::message(error, window);
  if (!readAgain) return;
  try {
    readAgain();
  } catch (const db::DbError& failure) {
    Prompt::message(failure.text(), window);
  }
}

}  // namespace shell
