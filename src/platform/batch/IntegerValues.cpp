/*
 * Starts in 32-bit storage; set and push_back widen on the first value that does not fit, copying
 * every narrow value into the 64-bit deque, and it never narrows again.
 */
#include "platform/batch/IntegerValues.h"

namespace platform {

void IntegerValues::set(size_t slot, qint64 value) {
  if (!wide_ && !fitsNarrow(value)) widen();
  if (wide_)
    wideValues_[slot] = value;
  else
    narrowValues_[slot] = qint32(value);
}

void IntegerValues::push_back(qint64 value) {
  if (!wide_ && !fitsNarrow(value)) widen();
  if (wide_)
    wideValues_.push_back(value);
  else
    narrowValues_.push_back(qint32(value));
}

void IntegerValues::shrink_to_fit() {
  narrowValues_.shrink_to_fit();
  wideValues_.shrink_to_fit();
}

void IntegerValues::widen() {
  wideValues_.assign(narrowValues_.begin(), narrowValues_.end());
  narrowValues_ = {};
  wide_ = true;
}

}  // namespace platform
