#pragma once

#include <QtGlobal>
#include <deque>

namespace platform {

// Whole numbers by slot in 32 bits each while every one fits (counts, keys, Julian days), in
// 64 bits from the first one that does not. Kept by the block, so growing never copies them.
class IntegerValues {
 public:
  qint64 operator[](size_t slot) const { return wide_ ? wideValues_[slot] : narrowValues_[slot]; }
  void set(size_t slot, qint64 value);
  void push_back(qint64 value);
  void shrink_to_fit();

 private:
  static bool fitsNarrow(qint64 value) { return value == qint64(qint32(value)); }
  void widen();

  bool wide_ = false;
  std::deque<qint32> narrowValues_;
  std::deque<qint64> wideValues_;
};

}  // namespace platform
