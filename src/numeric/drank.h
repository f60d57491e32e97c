// Nearest point of an ascending abscissa array.
#pragma once
#include <span>

namespace numeric {

// 0-based position of the point of `xs` (ascending) nearest to `value`; a
// value halfway between two points takes the lower one. Below the first
// point: 0, above the last: the last position, each after an error message
// with the values in the console window (no pause).
int DRANK(double value, std::span<const double> xs);

// Single-precision member of DRANK; its messages carry no line of values.
int RANK(float value, std::span<const float> xs);

}  // namespace numeric
