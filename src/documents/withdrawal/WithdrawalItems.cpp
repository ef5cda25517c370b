/*
 * Holds, for one withdrawal kind, the archive columns its vouchers show for every archive row,
 * read in one pass into compact arrays and found by id with a binary search. read fills ids_,
 * cells_, text_ and others_ once; valueOf and the calculated columns made by addLookupColumns read
 * them afterwards. findItem asks the database directly for one typed barcode or code.
 */
#include "documents/withdrawal/WithdrawalItems.h"

#include <algorithm>

#include "platform/batch/RawResult.h"
#include "platform/db/Query.h"

namespace documents {

namespace {

// Raw column 0 is the Id. It is taken straight from the raw integer when the engine gives one, and
// converted from the cell's value otherwise.
qlonglong idOf(const platform::RawResult& rows) {
  const platform::RawCell cell = rows.cell(0);
  return cell.type == platform::RawCell::Type::Integer ? cell.integer : rows.value(0).toLongLong();
}

}  // namespace

// columns_ follows the order of kind_.itemFields, and every row of cells_ uses the same order.
WithdrawalItems::WithdrawalItems(WithdrawalKind kind) : kind_(std::move(kind)) {
  for (const WithdrawalItemField& item : kind_.itemFields) columns_.append(item.archiveColumn);
}

void WithdrawalItems::read(const db::Database& database) {
  if (read_) return;
  // What a failed read left.
  ids_.clear();
  cells_.clear();
  text_.clear();
  others_.clear();
  // SQLite reads a whole table fastest in its own order, the id's; elsewhere the rows come as
  // the engine likes and are put in id order here.
  db::Query query(database, QStringLiteral("SELECT Id, %1 FROM %2%3")
                                .arg(columns_.join(QStringLiteral(", ")), kind_.archiveTable,
                                     database.isPostgres() ? QString() : QStringLiteral(" ORDER BY Id")));
  query.exec();
  platform::RawResult rows(query.raw());
  const qsizetype width = columns_.size();
  while (rows.next()) {
    ids_.push_back(idOf(rows));
    // Item columns start at raw column 1. Each row adds exactly width cells, which keeps the index
    // row * width + column valid.
    for (int column = 1; column <= width; ++column) {
      const platform::RawCell cell = rows.cell(column);
      Cell stored;
      if (cell.type == platform::RawCell::Type::Text) {
        // Text cells lie back to back in text_ and are kept as a start and a byte length; a null
        // cell keeps the default kNull length.
        stored = {text_.size(), qint32(cell.text.size())};
        text_.append(cell.text);
      } else if (cell.type != platform::RawCell::Type::Null) {
        stored.length = kOther;
        // The key is the index the cell is about to take in cells_.
        others_.insert(qsizetype(cells_.size()), rows.value(column));
      }
      cells_.push_back(stored);
    }
  }
  // Found by halving: cheaper to build than a hash of a million items.
  if (std::is_sorted(ids_.cbegin(), ids_.cend())) {
    read_ = true;
    return;
  }
  // Row positions are sorted by id, not the rows themselves, and the sort is stable so equal ids
  // keep the order they were read in. The cells are then copied row by row in that order, and
  // others_ is rekeyed to each cell's new index, because its keys are positions in cells_.
  std::vector<qsizetype> order(ids_.size());
  for (qsizetype row = 0; row < qsizetype(order.size()); ++row) order[row] = row;
  std::stable_sort(order.begin(), order.end(),
                   [this](qsizetype one, qsizetype other) { return ids_[one] < ids_[other]; });
  std::vector<qlonglong> ids;
  std::vector<Cell> cells;
  QHash<qsizetype, QVariant> others;
  ids.reserve(ids_.size());
  cells.reserve(cells_.size());
  for (const qsizetype row : order) {
    ids.push_back(ids_[row]);
    for (qsizetype column = 0; column < width; ++column) {
      const qsizetype from = row * width + column;
      if (cells_[from].length == kOther) others.insert(qsizetype(cells.size()), others_.value(from));
      cells.push_back(cells_[from]);
    }
  }
  ids_ = std::move(ids);
  cells_ = std::move(cells);
  others_ = std::move(others);
  read_ = true;
}

QVariant WithdrawalItems::valueOf(const QVariant& itemId, const QString& archiveColumn) const {
  if (itemId.isNull()) return {};
  const qlonglong id = itemId.toLongLong();
  // lower_bound needs ids_ in id order, which read ensures, and finds the first of equal ids.
  // Example: with three columns, an id at position 2 and column 1, the index is 2 * 3 + 1 = 7.
  const auto found = std::lower_bound(ids_.cbegin(), ids_.cend(), id);
  const qsizetype column = columns_.indexOf(archiveColumn);
  if (found == ids_.cend() || *found != id || column < 0) return {};
  const qsizetype index = (found - ids_.cbegin()) * columns_.size() + column;
  const Cell cell = cells_[index];
  if (cell.length == kNull) return {};
  if (cell.length == kOther) return others_.value(index);
  return QString::fromUtf8(text_.constData() + cell.start, cell.length);
}

void WithdrawalItems::addLookupColumns(platform::BatchTable& rows,
                                       std::shared_ptr<const WithdrawalItems> items) {
  const QString itemColumn = items->kind_.itemColumn;
  for (const WithdrawalItemField& item : items->kind_.itemFields) {
    // A field the rows already hold is left as it is. Each lambda keeps its own shared_ptr to
    // items, so the lookup data lives as long as the column does.
    if (rows.columnOf(item.field) >= 0) continue;
    rows.addCalculatedColumn(
        item.field, item.label,
        [items, itemColumn, archiveColumn = item.archiveColumn](const platform::RowValues& row) {
          return items->valueOf(row.value(itemColumn), archiveColumn);
        });
  }
}

QVariant WithdrawalItems::findItem(const db::Database& database, const WithdrawalKind& kind,
                                   const QString& column, const QString& text) {
  // Any column other than "Code" searches "BarCode".
  const QString searched =
      column == QLatin1String("Code") ? QStringLiteral("Code") : QStringLiteral("BarCode");
  db::Query query(
      database, QStringLiteral("SELECT Id FROM %1 WHERE %2=? ORDER BY Id").arg(kind.archiveTable, searched));
  query.add(text).exec();
  if (!query.next()) return {};
  return query.value(0);
}

}  // namespace documents
