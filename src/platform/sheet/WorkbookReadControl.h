#pragma once

#include <atomic>

namespace platform {

// Between a workbook being read in a thread of its own and the window waiting for it: how far
// the reading is, and the operator's word to stop it.
class WorkbookReadControl {
 public:
  void requestStop() { stop_.store(true); }
  bool stopRequested() const { return stop_.load(); }
  // 0 to 1000.
  void setPermille(int permille) { permille_.store(permille); }
  int permille() const { return permille_.load(); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> permille_{0};
};

}  // namespace platform
