/*
 * Scans once for the smallest and largest value, starting from the first element.
 */
#include "numeric/rmnmax.h"

#include <cassert>

namespace numeric {

ValueRange RMNMAX(std::span<const float> ys) {
  assert(!ys.empty());
  ValueRange range{ys[0], ys[0]};
  for (std::size_t i = 1; i < ys.size(); ++i) {
    if (ys[i] < range.min) range.min = ys[i];
    if (ys[i] >= range.max) range.max = ys[i];
  }
  return range;
}

}  // namespace numeric
