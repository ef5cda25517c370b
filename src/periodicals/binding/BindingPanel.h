#pragma once

#include "documents/DocumentPanel.h"
#include "documents/DocumentWindow.h"

namespace periodicals {

// The names and list of the binding window (`objectName` "GKHDGLForm") or its twin.
documents::DocumentWindowLook bindingLook(const QString& objectName, const QString& caption);
// Grid columns of (field, title) pairs.
QList<platform::GridColumn> gridColumns(const QList<QPair<QString, QString>>& columns);

// The editors of a binding voucher, box "合刊信息": the voucher and the bound volume's
// description. The query twin shows every field as a plain text box.
enum class BindingPanelUse { Editing, Query };
documents::DocumentPanel* bindingPanel(platform::CurrentRowEditors& editors,
                                       const QHash<QString, QStringList>& choices, BindingPanelUse use,
                                       QWidget* parent);

// The editors of the current issue row of the binding window: code and barcode typed and
// looked up, the name chosen with the periodical picker, year and issue number shown.
documents::DocumentPanel* issuePanel(platform::CurrentRowEditors& editors, QWidget* parent);

}  // namespace periodicals
