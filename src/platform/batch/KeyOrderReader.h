#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "platform/batch/KeyIndex.h"

namespace platform {

class RawResult;
class StoredColumn;

// The slots holding whole-number keys, in the order a statement gives those keys in its first
// column. A key given twice, or held by no slot (gone meanwhile), is passed over; a null key
// too.
class KeyOrderReader {
 public:
  // `keys` must not change while keys are read; `keyColumn` names it in messages.
  KeyOrderReader(const StoredColumn& keys, const QString& keyColumn);
  // Takes at most `maxRows` rows of `result`; true when it has no rows left. Throws
  // db::DbError when a key is not a whole number.
  bool read(RawResult& result, size_t maxRows = SIZE_MAX);
  // The next key in order.
  void take(qint64 key);
  // Every slot: those given by the statement in its order, then those it did not give (rows
  // deleted meanwhile), whose number is `untaken`.
  std::vector<int> takeOrder(size_t* untaken);

 private:
  KeyIndex slotsByKey_;
  QString keyColumn_;
  std::vector<bool> taken_;
  std::vector<int> order_;
};

// The failure of a key column that holds something else than whole numbers.
QString notAnIntegerKey(const QString& keyColumn);

}  // namespace platform
