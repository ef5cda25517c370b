/*
 * Asks the operator about unsaved rows before a window closes or drops them. The answer is turned
 * into whether the caller may go on.
 */
#include "shell/PendingRowsQuestion.h"

#include "platform/prompt/Prompt.h"

namespace shell {

using platform::Prompt;
using platform::PromptAnswer;

bool MayCloseWithPendingRows(QWidget* window, bool hasUnsavedRows, const std::function<bool()>& saveRows) {
  if (!hasUnsavedRows) return true;
  switch (Prompt::ask(QStringLiteral("数据已经修改，需要保存吗？"), QStringLiteral("提示信息"),
                      platform::PromptButtons::YesNoCancel, platform::PromptIcon::Question, window)) {
    case PromptAnswer::Yes:
      // The save's own result decides, so a failed save keeps the window.
      return saveRows();
    case PromptAnswer::No:
      return true;
    // Cancel, or any other answer, keeps the window.
    default:
      return false;
  }
}

}  // namespace shell
