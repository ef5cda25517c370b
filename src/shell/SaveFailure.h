#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace shell {

// Tells the operator why a save failed. A commit that went unanswered (`outcomeUnknown`) may
// have stored everything: its own words (`error`) are shown alone, never "保存失败！", and
// `readAgain` shows what the database holds instead of rows pending to go in twice; a failure
// of that read is said too. The server out of reach is said alone as well. Any other failure is
// "保存失败！" with the engine's reason below.
void SaySaveFailed(QWidget* window, bool outcomeUnknown, const QString& error,
                   const std::function<void()>& readAgain);

}  // namespace shell
