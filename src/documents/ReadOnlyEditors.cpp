#include "documents/ReadOnlyEditors.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "platform/widgets/ButtonLineEdit.h"

namespace documents {

void showEditorsReadOnly(QWidget* panel) {
  for (auto* text : panel->findChildren<QLineEdit*>()) text->setReadOnly(true);
  for (auto* memo : panel->findChildren<QPlainTextEdit*>()) memo->setReadOnly(true);
  for (auto* choice : panel->findChildren<QComboBox*>()) choice->setEnabled(false);
  // Neither a calendar nor a picker offers a value that could not be taken.
  for (auto* boxed : panel->findChildren<platform::ButtonLineEdit*>()) boxed->button()->setEnabled(false);
}

}  // namespace documents
