#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include "documents/DetailList.h"
#include "documents/DocumentKind.h"
#include "platform/db/Database.h"

namespace periodicals {

// Binding vouchers (GKHD) as their windows list them: the bound volume described as a
// periodical of its own, keyed by an id drawn at 添加, and beneath it the issues bound into
// it (GKHDMX, one row per issue, Qkid -1 while none is chosen).
class BindingVouchers {
 public:
  // The voucher window's and the query twin's vouchers: 添加 draws from the series "GKHD".
  static documents::DocumentKind bindingWindow();
  // The issue rows of every listed voucher, read with the list and saved with it.
  static documents::DetailKind boundIssues();
  // The twin's issue rows of the current voucher, joined to the archive (rows whose issue is
  // gone or was never chosen are not listed).
  static documents::DetailKind issuesShown();

  // The columns of the voucher list, and of the issue grids: field and title.
  static QList<QPair<QString, QString>> listColumns();
  static QList<QPair<QString, QString>> issueColumns();
  static QList<QPair<QString, QString>> issueColumnsShown();

  // The drop-down items of the volume's description (class, location, format, printing,
  // language, binding, attachment, cycle), field → items. Throws db::DbError.
  static QHash<QString, QStringList> choices(const db::Database& database);
};

}  // namespace periodicals
