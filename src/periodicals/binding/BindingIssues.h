#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

#include "platform/batch/BatchTable.h"
#include "platform/db/Database.h"

namespace periodicals {

// The issues the binding window's issue rows name, for the rows' look-up columns: each read
// from the archive the first time a row shows it and kept while the window is open (the
// archive may hold a million issues; reading them all would keep the window waiting).
class BindingIssues {
 public:
  explicit BindingIssues(const db::Database& database) : database_(database) {}

  // The issue's "Code", "BarCode", "Name", "QKND" or "QKQH"; null for -1 or an issue not in
  // the archive (or not readable now).
  QVariant valueOf(const QVariant& issueId, const QString& field) const;

  // Gives the issue rows the look-up columns QKCode, QKBarCode, QKName, QKND and QKQH by Qkid.
  static void addLookupColumns(platform::BatchTable& rows, std::shared_ptr<const BindingIssues> issues);
  // The id of the first issue whose `column` ("BarCode" or "Code") is `text`; null when none.
  // Throws db::DbError.
  static QVariant findIssue(const db::Database& database, const QString& column, const QString& text);

 private:
  struct Issue {
    bool found = false;
    QHash<QString, QVariant> fields;
  };
  const Issue& issue(qlonglong id) const;

  db::Database database_;
  mutable QHash<qlonglong, Issue> issues_;
};

}  // namespace periodicals
