/*
 * Finds the index window of an interval in ascending abscissae by binary search, with a status for
 * its ends. Two input checks come first; each reports through the reporter's error box and returns
 * with first and last unset.
 */
#include "numeric/pntrng.h"

#include <algorithm>

#include "numeric/numfmt.h"
#include "numeric/report.h"

namespace numeric {

PointRange PNTRNG(std::span<const double> xs, double xmin, double xmax, int mode) {
  PointRange range;
  const int n = static_cast<int>(xs.size());
  if (n < 2) {
    reporter().error_box(
        "PNTRNG", without_trailing_blanks("    Number of points in dataset : " + free_item(n)));
    range.status = 4;
    return range;
  }
  if (!(xmin < xmax)) {
    reporter().error_box("PNTRNG", "Invalid data range requested\n" +
                                       without_trailing_blanks("XMIN : " + free_item(xmin)) +
                                       "\n" +
                                       without_trailing_blanks("XMAX : " + free_item(xmax)));
    range.status = 5;
    return range;
  }
  const bool inside_only = mode == 2;
  if (xmin < xs.front()) {
    range.first = 0;
    range.status = 1;
  } else {
    // The last point at or below xmin.
    range.first = static_cast<int>(std::upper_bound(xs.begin(), xs.end(), xmin) - xs.begin()) - 1;
    // Mode 2 steps off a point below xmin: with xs {0, 1, 2, 3} and xmin 1.5, upper_bound gives 2,
    // so first goes from 1 to 2.
    if (inside_only && xs[range.first] < xmin) ++range.first;
  }
  if (xmax > xs.back()) {
    range.last = n - 1;
    // Keeps status 1 from the lower end as 3.
    range.status = range.status == 1 ? 3 : 2;
    return range;
  }
  // The first point at or above xmax.
  range.last = static_cast<int>(std::lower_bound(xs.begin(), xs.end(), xmax) - xs.begin());
  if (inside_only && xs[range.last] > xmax) --range.last;
  return range;
}

}  // namespace numeric
