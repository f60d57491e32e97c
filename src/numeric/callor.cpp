/*
 * Fills y from x with one of two line shapes, a Lorentzian peak or an arctangent step, point by
 * point. Both routines write only y, keep no state and return 0.
 */
#include "numeric/callor.h"

#include <cassert>
#include <cmath>
#include <cstddef>

namespace numeric {

int CALLOR(std::span<const float> x, std::span<float> y, float x0, float w, float h) {
  assert(y.size() >= x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const float offset = x[i] - x0;
    y[i] = h / (w * offset * offset + 1.0f);
  }
  return 0;
}

int CALATN(std::span<const float> x, std::span<float> y, float lo, float hi, float x0, float s) {
  assert(y.size() >= x.size());
  // pi is computed once, as 4 atan(1).
  static const float kPi = 4.0f * std::atan(1.0f);
  static const float kInversePi = 1.0f / kPi;
  for (std::size_t i = 0; i < x.size(); ++i) {
    y[i] = lo + (hi - lo) * (std::atan(s * (x[i] - x0)) * kInversePi + 0.5f);
  }
  return 0;
}

}  // namespace numeric
