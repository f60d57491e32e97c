// Sign changes and zero crossings of sampled curves.
#pragma once
#include <span>
#include <vector>

namespace numeric {

// Number of neighbouring pairs whose single-precision product is negative
// (a zero, or a product that rounds to zero, is no change of sign).
int CNTSGN(std::span<const float> ys);

// Zero crossings found from both ends of a curve.
struct ZeroCrossings {
  std::vector<double> up;    // scanning upward from the start of [xlo, xhi]
  std::vector<double> down;  // scanning downward from its end
};

// At most `max_crossings` abscissae where y(x) crosses zero, each found by
// linear interpolation from the nearer sample (a sample that is exactly 0
// is itself a crossing). The upward scan runs from the point bracketing
// `xlo` to the end of the data, the downward one from the point bracketing
// `xhi` to the start. An interval PNTRNG refuses (with its box) gives none.
ZeroCrossings ZERCRS(std::span<const double> xs, std::span<const double> ys, double xlo,
                     double xhi, int max_crossings);

}  // namespace numeric
