// Extremes of a sampled curve.
#pragma once
#include <span>

namespace numeric {

struct ValueRange {
  float min;
  float max;
};

// Smallest and largest value of `ys` (not empty).
ValueRange RMNMAX(std::span<const float> ys);

}  // namespace numeric
