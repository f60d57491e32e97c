// Cubic smoothing spline of Reinsch (1967), used for the atomic background.
#pragma once
#include <span>

namespace numeric {

// Among the cubic splines g with knots at x it takes the one of least
// integral of g''^2 with sum(((g(x_i) - f_i) / df_i)^2) <= s: y receives
// g(x_i), c (column by column, leading dimension ic) the Taylor
// coefficients of the cubic on [x_i, x_{i+1}]:
//   g = y_i + c(i,1) d + c(i,2) d^2 + c(i,3) d^3, d = x - x_i.
// df are the expected standard deviations of f. Returns 0, or without
// computing anything 129 (ic < n - 1), 130 (n < 2) or 131 (x not strictly
// increasing). s = 0 gives the interpolating natural spline.
int SMOSPL(std::span<const double> x, std::span<const double> f, std::span<const double> df,
           double s, std::span<double> y, std::span<double> c, int ic);

}  // namespace numeric
