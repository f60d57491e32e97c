#include "numeric/dxparg.h"

#include <cmath>

#include "numeric/d1mach.h"

namespace numeric {

// 1 - 1e-5 keeps the limits clear of the exact overflow and underflow
// thresholds, which e^x reaches with its own rounding.
constexpr double kInside = 0.99999;

double DXPARG(int l) {
  static const double kLargest = kInside * std::log(D1MACH(2));
  static const double kMostNegative = kInside * std::log(D1MACH(1));
  return l == 0 ? kLargest : kMostNegative;
}

float SXPARG(int l) {
  static const float kLargest = static_cast<float>(kInside * std::log(static_cast<double>(R1MACH(2))));
  static const float kMostNegative = static_cast<float>(kInside * std::log(static_cast<double>(R1MACH(1))));
  return l == 0 ? kLargest : kMostNegative;
}

}  // namespace numeric
