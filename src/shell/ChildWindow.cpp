#include "shell/ChildWindow.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

#include "platform/prompt/Prompt.h"

namespace shell {

using platform::Prompt;
using platform::PromptAnswer;

ChildWindow::ChildWindow(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
}

bool ChildWindow::mayClose() {
  if (!hasUnsavedRows()) return true;
  switch (Prompt::ask(QStringLiteral("数据已经修改，需要保存吗？"), QStringLiteral("提示信息"),
                      platform::PromptButtons::YesNoCancel, platform::PromptIcon::Question, this)) {
    case PromptAnswer::Yes:
      return saveRows();
    case PromptAnswer::No:
      return true;
    default:
      return false;
  }
}

void ChildWindow::closeEvent(QCloseEvent* event) {
  if (closeApproved_ || mayClose()) {
    closeApproved_ = true;
    event->accept();
    // Closed from within (its own close button): the frame around it goes too.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->close();
  } else {
    event->ignore();
  }
}

}  // namespace shell
