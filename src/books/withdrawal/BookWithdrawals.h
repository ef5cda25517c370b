#pragma once

#include <QList>
#include <QPair>

#include "documents/DocumentKind.h"

namespace books {

// Book withdrawal vouchers (TSZX) as their windows list them.
class BookWithdrawals {
 public:
  // The withdrawal window's vouchers: 添加 draws from the series "TSZX", no book chosen yet.
  static documents::DocumentKind withdrawalWindow();
  // The query twin's: the vouchers whose book is still in the archive, with its name.
  static documents::DocumentKind queryWindow();
  // The columns of the window's list and of the twin's: field and title.
  static QList<QPair<QString, QString>> listColumns();
  static QList<QPair<QString, QString>> queryColumns();
};

}  // namespace books
