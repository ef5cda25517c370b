/*
 * Reads keys from a statement's first column, maps each through a KeyIndex to its slot and records
 * the slots in the order first given, with taken_ keeping out repeats; takeOrder then appends
 * every slot never given. A null key is skipped but still counts toward maxRows.
 */
#include "platform/batch/KeyOrderReader.h"

#include "platform/batch/RawResult.h"
#include "platform/batch/StoredColumn.h"
#include "platform/db/DbError.h"

namespace platform {

QString notAnIntegerKey(const QString& keyColumn) {
  return QStringLiteral("%1 不是整数键，不能按键排列").arg(keyColumn);
}

KeyOrderReader::KeyOrderReader(const StoredColumn& keys, const QString& keyColumn)
    : slotsByKey_(keys), keyColumn_(keyColumn), taken_(keys.size()) {}

bool KeyOrderReader::read(RawResult& result, size_t maxRows) {
  for (size_t rows = 0; rows < maxRows; ++rows) {
    if (!result.next()) return true;
    const RawCell cell = result.cell(0);
    if (cell.type == RawCell::Type::Null) continue;
    if (cell.type != RawCell::Type::Integer) throw db::DbError(notAnIntegerKey(keyColumn_));
    take(cell.integer);
  }
  return false;
}

void KeyOrderReader::take(qint64 key) {
  const int slot = slotsByKey_.slotOf(key);
  if (slot < 0 || taken_[size_t(slot)]) return;
  taken_[size_t(slot)] = true;
  order_.push_back(slot);
}

std::vector<int> KeyOrderReader::takeOrder(size_t* untaken) {
  const size_t given = order_.size();
  for (size_t slot = 0; slot < taken_.size(); ++slot)
    if (!taken_[slot]) order_.push_back(int(slot));
  *untaken = order_.size() - given;
  return std::move(order_);
}

}  // namespace platform
