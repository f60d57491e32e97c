// Values and derivatives of the breakpoint-form splines made by CSAKM and
// DCSAKM (csakm.h).
#pragma once
#include <span>

namespace numeric {

// Derivative of the given order (0 value, 1 slope, 2 curvature, 3 third
// derivative; any other order gives 0) of the spline at x; `breaks` holds
// the n_intervals + 1 breakpoints. A point on an interior breakpoint takes
// the interval to its left. Outside [breaks.front(), breaks.back()] (a NaN
// included) an error box names the point and the result is 0; fewer than
// two breakpoints give an error box and 0.
float CSDER(int order, float x, std::span<const float> breaks, std::span<const float> coef);

// Double-precision member of CSDER; outside the breakpoints it writes two
// lines to the console window instead of the box (one line for fewer than
// two breakpoints).
double DCSDER(int order, double x, std::span<const double> breaks,
              std::span<const double> coef);

// The value of the spline: CSDER and DCSDER of order 0.
float CSPVAL(float x, std::span<const float> breaks, std::span<const float> coef);
double DCSPVAL(double x, std::span<const double> breaks, std::span<const double> coef);

}  // namespace numeric
