// Index window of an ascending abscissa array that covers an interval.
#pragma once
#include <span>

namespace numeric {

// First and last 0-based positions of a window of points.
struct IndexRange {
  int first;
  int last;
};

// The last point at or below `low` (the first point if none) and the first
// point at or above `high` (the last point if none), so that the window
// covers [low, high] whenever the data do. `xs` ascending; no messages.
IndexRange IDXRNG(std::span<const float> xs, float low, float high);

}  // namespace numeric
