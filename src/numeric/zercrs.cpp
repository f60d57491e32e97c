/*
 * Finds where tabulated values change sign. CNTSGN counts sign changes between neighbours. ZERCRS
 * starts from the point range PNTRNG gives for [xlo, xhi] and collects linearly interpolated
 * crossings, scanning upward from the first point and downward from the last, with each list
 * capped at max_crossings.
 */
#include "numeric/zercrs.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "numeric/pntrng.h"

namespace numeric {
namespace {

// Where the straight line between (x_from, y_from) and (x_to, y_to), of
// opposite signs, crosses zero, computed from the end nearer to zero.
double crossing(double x_from, double y_from, double x_to, double y_to) {
  const double a = std::fabs(y_from), b = std::fabs(y_to);
  // Working from the end of smaller magnitude keeps the fraction at most one half; for example,
  // y_from = -1 and y_to = 3 give x_from + (x_to - x_from)/4.
  if (b > a) return x_from + (x_to - x_from) * a / (a + b);
  return x_to + (x_from - x_to) * b / (a + b);
}

}  // namespace

int CNTSGN(std::span<const float> ys) {
  int changes = 0;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    const float product = ys[i] * ys[i + 1];
    if (product < 0.0f) ++changes;
  }
  return changes;
}

ZeroCrossings ZERCRS(std::span<const double> xs, std::span<const double> ys, double xlo,
                     double xhi, int max_crossings) {
  assert(ys.size() >= xs.size());
  ZeroCrossings found;
  const PointRange range = PNTRNG(xs, xlo, xhi, 1);
  if (range.status >= 4) return found;
  const std::size_t wanted = static_cast<std::size_t>(std::max(max_crossings, 0));
  const int n = static_cast<int>(xs.size());
  for (int i = range.first; i + 1 < n && found.up.size() < wanted; ++i) {
    // An exact zero is taken at its own abscissa, since its zero product would fail the sign test.
    if (ys[i] == 0.0)
      found.up.push_back(xs[i]);
    else if (ys[i] * ys[i + 1] < 0.0)
      found.up.push_back(crossing(xs[i], ys[i], xs[i + 1], ys[i + 1]));
  }
  for (int j = range.last; j >= 1 && found.down.size() < wanted; --j) {
    if (ys[j] == 0.0)
      found.down.push_back(xs[j]);
    else if (ys[j] * ys[j - 1] < 0.0)
      found.down.push_back(crossing(xs[j], ys[j], xs[j - 1], ys[j - 1]));
  }
  return found;
}

}  // namespace numeric
