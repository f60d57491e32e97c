/*
 * Finds the position in an ascending array nearest to a value. DRANK and RANK both return an end
 * position for a value outside the array, after console lines saying which end was passed; only
 * DRANK adds a line of the values. Values inside the array go to nearest_inside, a template shared
 * by both precisions.
 */
#include "numeric/drank.h"

#include <algorithm>
#include <cassert>

#include "numeric/numfmt.h"
#include "numeric/report.h"

namespace numeric {
namespace {

// Nearest point of a value inside [xs.front(), xs.back()].
template <typename T>
int nearest_inside(T value, std::span<const T> xs) {
  const int last = static_cast<int>(xs.size()) - 1;
  if (value == xs.front()) return 0;
  if (value == xs.back()) return last;
  // The last point at or below the value, and the one after it.
  int below = static_cast<int>(std::upper_bound(xs.begin(), xs.end(), value) - xs.begin()) - 1;
  below = std::clamp(below, 0, std::max(last - 1, 0));
  if (last == 0) return 0;
  // Ties go to the lower point: for xs {0, 1, 2} and value 1.5, below is 1 and 0.5 >= 0.5 returns
  // 1.
  return xs[below + 1] - value >= value - xs[below] ? below : below + 1;
}

}  // namespace

int DRANK(double value, std::span<const double> xs) {
  assert(!xs.empty());
  const int n = static_cast<int>(xs.size());
  Reporter& out = reporter();
  if (value < xs.front()) {
    out.console_line("*** ERROR from DRANK:");
    out.console_line("    XRANK smaller than first point in array");
    out.console_line(free_form_line(
        {"XRANK, X(1), NPTS", free_item(value), free_item(xs.front()), free_item(n)}));
    return 0;
  }
  if (value > xs.back()) {
    out.console_line("*** ERROR from DRANK:");
    out.console_line("    XRANK larger than last point in array");
    out.console_line(free_form_line(
        {"XRANK, X(NPTS), NPTS", free_item(value), free_item(xs.back()), free_item(n)}));
    // Above the last point the result is the last position, n - 1, not an error code.
    return n - 1;
  }
  return nearest_inside(value, xs);
}

int RANK(float value, std::span<const float> xs) {
  assert(!xs.empty());
  Reporter& out = reporter();
  if (value < xs.front()) {
    out.console_line("*** ERROR from RANK");
    out.console_line("    XRANK less than first point in array");
    return 0;
  }
  if (value > xs.back()) {
    out.console_line("*** ERROR from RANK");
    out.console_line("    XRANK larger than last point in array");
    return static_cast<int>(xs.size()) - 1;
  }
  return nearest_inside(value, xs);
}

}  // namespace numeric
