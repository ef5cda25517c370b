#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace platform {
class BatchTable;
}

namespace shell {

// Tells the operator why a save failed. A commit that went unanswered (`outcomeUnknown`) may
// have stored everything: its own words (`error`) are shown alone, never "保存失败！", and
// `readAgain` shows what the database holds instead of rows pending to go in twice; a failure
// of that read is said too. The server out of reach is said alone as well. Any other failure is
// "保存失败！" with the engine's reason below.
void SaySaveFailed(QWidget* window, bool outcomeUnknown, const QString& error,
                   const std::function<void()>& readAgain);

// A list a window saves, and the field that names its rows to the operator.
struct SavedList {
  platform::BatchTable* rows;
  QString nameField;
};

// After a save of `lists` that failed on a row another workstation changed or deleted: says
// "保存失败！" and "记录“%1”已被其他工作站修改或删除，已重新读取。", %1 naming that row (its key when
// the name is empty), and reads again the rows changed elsewhere in every list, every other
// row staying pending for the next save, which would otherwise fail the same way. False,
// saying nothing, after any other failure.
bool SayChangedElsewhere(QWidget* window, const QList<SavedList>& lists);

}  // namespace shell
