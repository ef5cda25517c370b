#pragma once

// The program's resident memory as the kernel counts it, for the benchmarks: what a step takes
// at its height shows as the peak after resetPeak().
namespace bench {

class ResidentSize {
 public:
  static double currentMiB();
  static double peakMiB();
  // Starts a new peak from the present size (Linux 4.0 and later).
  static void resetPeak();
};

}  // namespace bench
