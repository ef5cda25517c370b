#include "documents/ReadOnlyEditors.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

namespace documents {

void showEditorsReadOnly(QWidget* panel) {
  for (auto* text : panel->findChildren<QLineEdit*>()) text->setReadOnly(true);
  for (auto* memo : panel->findChildren<QPlainTextEdit*>()) memo->setReadOnly(true);
  for (auto* choice : panel->findChildren<QComboBox*>()) choice->setEnabled(false);
}

}  // namespace documents
