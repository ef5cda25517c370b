#pragma once

#include "documents/DocumentPanel.h"

class QPlainTextEdit;

namespace books {

// The editors of a book document (an order, an accession voucher): the document's own box
// above, "图书信息" below with the summary (TSZY) "图书摘要" last, bound to the current
// document. A window and its query twin show the same panel.
class BookDocumentPanel : public documents::DocumentPanel {
  Q_OBJECT

 public:
  // `choices`: the drop-down items of each Choice field.
  BookDocumentPanel(platform::CurrentRowEditors& editors, const documents::PanelBox& document,
                    const documents::PanelBox& book, const QHash<QString, QStringList>& choices,
                    QWidget* parent = nullptr);

  QPlainTextEdit* TSZYDBMemo;
};

}  // namespace books
