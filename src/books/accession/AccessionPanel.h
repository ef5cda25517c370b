#pragma once

#include "books/documents/BookDocumentPanel.h"

namespace books {

// The editors of an accession voucher: "入库单信息" above, "图书信息" below, bound to the
// current voucher. The accession window and its query twin show the same panel.
class AccessionPanel : public BookDocumentPanel {
  Q_OBJECT

 public:
  // `choices`: the drop-down items of TSKB, TSDJ, TSYZ, TSZD, TSFJ and CFWZ.
  AccessionPanel(platform::CurrentRowEditors& editors, const QHash<QString, QStringList>& choices,
                 QWidget* parent = nullptr);

  // The order the voucher fulfils: chosen through its ellipsis, never typed.
  platform::ButtonLineEdit* DDBHDBButtonEdit;
  platform::ButtonLineEdit* TypeNameDBButtonEdit;
  platform::ButtonLineEdit* CBSMCDBButtonEdit;
};

}  // namespace books
