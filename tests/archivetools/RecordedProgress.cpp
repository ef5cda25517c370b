/*
 * Each start records its caption, marks the panel shown and rewinds the position to 0.
 */
#include "RecordedProgress.h"

void RecordedProgress::started(const QString& caption) {
  captions_.append(caption);
  shown_ = true;
  percent_ = 0;
}
