// Linear interpolation in tabulated curves.
#pragma once
#include <span>

namespace numeric {

// Value at x of the straight line through (x1, y1) and (x2, y2).
float LININT(float x1, float x2, float x, float y1, float y2);

// Value of the curve y(x) at `x` on the straight line between the two table
// points around it; `xs` ascending. Outside the table: the end value, after
// a warning in the console window (below the table also a pause).
double DINTRP(std::span<const double> xs, std::span<const double> ys, double x);

}  // namespace numeric
