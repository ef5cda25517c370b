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

void IntegerValues::reserve(size_t count) {
  if (wide_)
    wideValues_.reserve(count);
  else
    narrowValues_.reserve(count);
}

void IntegerValues::shrink_to_fit() {
  // More than an eighth too large: the rest goes back (a copy).
  const auto fit = [](auto& values) {
    if (values.capacity() > values.size() + values.size() / 8) values.shrink_to_fit();
  };
  fit(narrowValues_);
  fit(wideValues_);
}

void IntegerValues::widen() {
  wideValues_.reserve(narrowValues_.capacity());
  wideValues_.assign(narrowValues_.begin(), narrowValues_.end());
  narrowValues_ = {};
  wide_ = true;
}

}  // namespace platform
