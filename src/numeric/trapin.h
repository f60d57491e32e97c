// Trapezoid-rule integral of tabulated values.
#pragma once
#include <span>

namespace numeric {

// sum = integral of y over x by the trapezoid rule, accumulated in double:
// sum over i of (x(i+1) - x(i)) (y(i) + y(i+1)) / 2. A decreasing x gives
// the negative integral; fewer than two points give 0. error and status
// are always 0 (no condition is checked); returns 0. y at least as long as x.
int TRAPIN(std::span<const float> x, std::span<const float> y, float& sum, float& error, int& status);

}  // namespace numeric
