#pragma once

#include <QtGlobal>
#include <vector>

namespace platform {

class StoredColumn;

// Finds the slot holding a whole-number key: through a table by key when the keys lie close
// together (identity keys), else by binary search over the slots in key order.
class KeyIndex {
 public:
  explicit KeyIndex(const StoredColumn& keys);
  // -1 when no slot holds `key`.
  int slotOf(qint64 key) const;

 private:
  const StoredColumn& keys_;
  qint64 lowest_ = 0;
  std::vector<int> byOffset_;  // slot by key - lowest_, -1 for none
  std::vector<int> byKey_;     // slots in key order, when there is no table
};

}  // namespace platform
