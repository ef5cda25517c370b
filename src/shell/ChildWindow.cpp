#include "shell/ChildWindow.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

#include "platform/widgets/TypedText.h"
#include "shell/PendingRowsQuestion.h"

namespace shell {

ChildWindow::ChildWindow(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
}

bool ChildWindow::mayClose() {
  // Text still being typed is a change like any other; a refused value keeps the window.
  if (!platform::TakeTypedText(this)) return false;
  return MayCloseWithPendingRows(this, hasUnsavedRows(), [this] { return saveRows(); });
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
