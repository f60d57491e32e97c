// Index window of an interval in an ascending abscissa array, with status.
#pragma once
#include <span>

namespace numeric {

// Window of 0-based positions and what happened at its ends:
// 0 inside the data, 1 the interval starts below the first point, 2 it ends
// above the last point, 3 both; 4 fewer than two points and 5 an empty
// interval (each after an error box, first and last then unset: -1).
struct PointRange {
  int first = -1;
  int last = -1;
  int status = 0;
};

// The points of `xs` (ascending) around [xmin, xmax]: `mode` 2 gives the
// points inside the interval, any other mode the points that bracket it.
// In mode 2 an interval beside the data gives first > last (no point).
PointRange PNTRNG(std::span<const double> xs, double xmin, double xmax, int mode);

}  // namespace numeric
