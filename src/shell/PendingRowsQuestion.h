#pragma once

#include <functional>

class QWidget;

namespace shell {

// Asked before a window holding unsaved rows closes, or before an action that would drop them
// (a new query, an import): "数据已经修改，需要保存吗？". Yes saves (a failed save keeps the window
// as it is), No discards, Cancel keeps the window open. Returns whether the window may close or
// go on; without unsaved rows it asks nothing.
bool MayCloseWithPendingRows(QWidget* window, bool hasUnsavedRows, const std::function<bool()>& saveRows);

}  // namespace shell
