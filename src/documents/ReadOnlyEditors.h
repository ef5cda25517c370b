#pragma once

class QWidget;

namespace documents {

// Makes every editor in `panel` show its value only: text boxes and memos read-only (their
// text can still be selected and copied), drop-down lists disabled.
void showEditorsReadOnly(QWidget* panel);

}  // namespace documents
