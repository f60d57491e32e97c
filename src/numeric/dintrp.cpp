/*
 * Linear interpolation in a table sorted by ascending x. Outside the table, the end value is
 * returned after a console warning; only the low-side warning also calls press_return.
 */
#include "numeric/dintrp.h"

#include <algorithm>
#include <cassert>

#include "numeric/numfmt.h"
#include "numeric/report.h"

namespace numeric {

float LININT(float x1, float x2, float x, float y1, float y2) {
  // Differences and the quotient are formed in double and rounded to float once.
  return static_cast<float>(y1 + (double(y2) - y1) * (double(x) - x1) / (double(x2) - x1));
}

double DINTRP(std::span<const double> xs, std::span<const double> ys, double x) {
  assert(!xs.empty() && ys.size() >= xs.size());
  const std::size_t n = xs.size();
  Reporter& out = reporter();
  if (x < xs.front()) {
    out.console_line("*** Warning from DINTRP:");
    out.console_line("    Value of XINT smaller than X(1)");
    out.console_line("    " + format_G(x, 15, 8) + format_G(xs.front(), 15, 8));
    out.press_return(0);
    return ys[0];
  }
  if (x > xs.back()) {
    out.console_line("*** Warning from DINTRP:");
    out.console_line("    Value of XINT larger than X(NPTS)");
    out.console_line("    " + format_G(x, 15, 8) + format_G(xs.back(), 15, 8));
    return ys[n - 1];
  }
  if (n == 1) return ys[0];
  // The first point from the second on at or above x.
  const std::size_t i = std::max<std::size_t>(
      1, static_cast<std::size_t>(std::lower_bound(xs.begin() + 1, xs.end(), x) - xs.begin()));
  return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
}

}  // namespace numeric
