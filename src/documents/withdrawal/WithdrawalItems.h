#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

#include "documents/withdrawal/WithdrawalKind.h"
#include "platform/batch/BatchTable.h"
#include "platform/db/Database.h"

namespace documents {

// The archive rows a withdrawal window names its vouchers' items by, read once when the window
// opens: an item added or changed later shows empty or old columns until the window is opened
// again. Only the columns the vouchers show are read.
class WithdrawalItems {
 public:
  explicit WithdrawalItems(WithdrawalKind kind);

  // Reads every archive row unless read already. Throws db::DbError.
  void read(const db::Database& database);
  // The item's archive column ("Name", "BarCode", ...); null for an item not in the list.
  QVariant valueOf(const QVariant& itemId, const QString& archiveColumn) const;

  // Gives `rows` the kind's item fields, looked up by the voucher's item id.
  static void addLookupColumns(platform::BatchTable& rows, std::shared_ptr<const WithdrawalItems> items);
  // The id of the first archive row (by id) whose "BarCode" or "Code" is `text` exactly as
  // typed, read from the database; null when none. Throws db::DbError.
  static QVariant findItem(const db::Database& database, const WithdrawalKind& kind, const QString& column,
                           const QString& text);

 private:
  WithdrawalKind kind_;
  struct Item {
    qlonglong id;
    QVariantList values;
  };
  QStringList columns_;
  std::vector<Item> items_;  // in id order
  bool read_ = false;
};

}  // namespace documents
