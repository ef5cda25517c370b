#pragma once

#include "books/documents/BookDocumentPanel.h"

namespace books {

// The editors of a book order: "订单信息" above, "图书信息" below, bound to the current order.
// The order window, its query twin and the order picker show the same panel.
class BookOrderPanel : public BookDocumentPanel {
  Q_OBJECT

 public:
  // `choices`: the drop-down items of TSKB, TSDJ, TSYZ, TSZD and TSFJ.
  BookOrderPanel(platform::CurrentRowEditors& editors, const QHash<QString, QStringList>& choices,
                 QWidget* parent = nullptr);

  platform::ButtonLineEdit* TypeNameDBButtonEdit;
  platform::ButtonLineEdit* CBSMCDBButtonEdit;
};

}  // namespace books
