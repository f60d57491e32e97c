/*
 * Integrates tabulated y over x by the trapezoid rule, summing each interval's area in double and
 * rounding to float only once, at the end.
 */
#include "numeric/trapin.h"

#include <cassert>
#include <cstddef>

namespace numeric {

int TRAPIN(std::span<const float> x, std::span<const float> y, float& sum, float& error, int& status) {
  assert(y.size() >= x.size());
  error = 0.0f;
  status = 0;
  double total = 0.0;
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    // Widening before subtracting keeps each step and sum out of single precision.
    total += 0.5 * (static_cast<double>(x[i + 1]) - x[i]) * (static_cast<double>(y[i]) + y[i + 1]);
  }
  sum = static_cast<float>(total);
  return 0;
}

}  // namespace numeric
