/*
 * Finds the index range of an ascending array that covers [low, high], clamped into the array.
 */
#include "numeric/idxrng.h"

#include <algorithm>
#include <cassert>

namespace numeric {

IndexRange IDXRNG(std::span<const float> xs, float low, float high) {
  assert(!xs.empty());
  const int last = static_cast<int>(xs.size()) - 1;
  const int first_at_or_below =
      static_cast<int>(std::upper_bound(xs.begin(), xs.end(), low) - xs.begin()) - 1;
  const int first_at_or_above =
      static_cast<int>(std::lower_bound(xs.begin(), xs.end(), high) - xs.begin());
  // For xs {0, 1, 2, 3}, low 1.5 and high 2.5 give {1, 3}.
  return {std::max(first_at_or_below, 0), std::min(first_at_or_above, last)};
}

}  // namespace numeric
