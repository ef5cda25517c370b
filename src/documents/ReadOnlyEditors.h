#pragma once

class QWidget;

namespace documents {

// Makes every editor in `panel` show its value only: text boxes and memos read-only (their
// text can still be selected and copied), drop-down lists disabled, the buttons of date and
// picker boxes too.
void showEditorsReadOnly(QWidget* panel);

}  // namespace documents
