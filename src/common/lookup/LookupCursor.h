#pragma once

#include <functional>

class QAbstractItemView;

namespace common {

// The caller's current row as the find dialog sees it: where a step starts and where the row
// found is shown. Rows are numbered as the data set shows them.
struct LookupCursor {
  std::function<int()> currentRow;
  std::function<void(int)> moveTo;

  // The current row of a grid showing the data set itself; moving selects and scrolls to it.
  static LookupCursor of(QAbstractItemView* view);
};

}  // namespace common
