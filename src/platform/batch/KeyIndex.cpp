/*
 * The constructor scans the non-null keys for their range and count, then builds either a slot
 * table indexed by key offset or a list of slots sorted by key; slotOf uses whichever was built.
 * keys_ is a reference, so the column must outlive the index and keep its keys.
 */
#include "platform/batch/KeyIndex.h"

#include <algorithm>
#include <limits>

#include "platform/batch/StoredColumn.h"

namespace platform {

KeyIndex::KeyIndex(const StoredColumn& keys) : keys_(keys) {
  qint64 lowest = std::numeric_limits<qint64>::max();
  qint64 highest = std::numeric_limits<qint64>::min();
  size_t count = 0;
  for (size_t slot = 0; slot < keys.size(); ++slot) {
    if (keys.isNull(slot)) continue;
    lowest = std::min(lowest, keys.integer(slot));
    highest = std::max(highest, keys.integer(slot));
    ++count;
  }
  if (count == 0) return;
  // A table of four bytes a key costs no more than twice the slots themselves.
  if (quint64(highest) - quint64(lowest) < 2 * quint64(count) + 16) {
    lowest_ = lowest;
    byOffset_.assign(size_t(highest - lowest + 1), -1);
    for (size_t slot = keys.size(); slot-- > 0;)  // the first slot of a key given twice wins
      if (!keys.isNull(slot)) byOffset_[size_t(keys.integer(slot) - lowest)] = int(slot);
    return;
  }
  byKey_.reserve(count);
  for (size_t slot = 0; slot < keys.size(); ++slot)
    if (!keys.isNull(slot)) byKey_.push_back(int(slot));
  // Stable, so of slots sharing a key the first stays first, and lower_bound finds it, as with the
  // table.
  std::stable_sort(byKey_.begin(), byKey_.end(),
                   [&keys](int a, int b) { return keys.integer(size_t(a)) < keys.integer(size_t(b)); });
}

int KeyIndex::slotOf(qint64 key) const {
  if (!byOffset_.empty()) {
    // Unsigned subtraction keeps a far key from overflowing before the range check.
    if (key < lowest_ || quint64(key) - quint64(lowest_) >= byOffset_.size()) return -1;
    return byOffset_[size_t(key - lowest_)];
  }
  const auto found = std::lower_bound(byKey_.begin(), byKey_.end(), key, [this](int slot, qint64 wanted) {
    return keys_.integer(size_t(slot)) < wanted;
  });
  return found != byKey_.end() && keys_.integer(size_t(*found)) == key ? *found : -1;
}

}  // namespace platform
