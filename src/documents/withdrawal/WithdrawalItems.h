#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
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
  // A cell's text lies in text_; a cell the engine holds other than as text (or null) is kept
  // in others_ by its index. A million rows would otherwise cost a list and three strings each.
  struct Cell {
    qsizetype start = 0;
    qint32 length = kNull;
  };
  static constexpr qint32 kNull = -1;
  static constexpr qint32 kOther = -2;
  QStringList columns_;
  std::vector<qlonglong> ids_;  // in id order
  std::vector<Cell> cells_;     // row by row, columns_.size() to a row
  QByteArray text_;
  QHash<qsizetype, QVariant> others_;
  bool read_ = false;
};

}  // namespace documents
