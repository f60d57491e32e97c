// Pre-edge subtraction: where the absorption rises, which curve fits below
// it, and the least-squares fit of that curve.
#pragma once
#include <span>
#include <vector>

namespace reduction {

// Fewest points the reduction steps work on: the knot list of the slope
// spline takes every point but the second and the next-to-last, and the
// default pre-edge interval ends at the sixth point at the earliest.
inline constexpr int kMinReductionPoints = 8;

// Pre-edge curve kinds: P(E) = x (C + D x), x = 1/E or x = E (E in eV).
inline constexpr int kModifiedVictoreen = 1;
inline constexpr int kSecondOrderPolynomial = 2;

// The knots of the slope spline of a spectrum: x(1), x(3), x(4), ...,
// x(n-2), x(n), every abscissa but the second and the next-to-last
// (n - 2 knots). Fewer than 4 points give no knot.
std::vector<float> slope_knots(std::span<const float> x);

// Value and slope of the least-squares cubic spline with continuous second
// derivative through (x, y) at the knots of slope_knots, every point of
// standard deviation 1; status is the spline fit's (0 success).
struct KnotSlopes {
  std::vector<float> knots, values, slopes;
  int status = 0;
};
KnotSlopes knot_slopes(std::span<const float> x, std::span<const float> y);

// Start values of a pre-edge subtraction of MuX(E), E ascending, at least
// kMinReductionPoints points: the knot of steepest rise (1-based position
// in the knot list, the first of equal slopes), the point of smallest MuX
// up to that position used as a point number (1-based, the last of equal
// values), the curve kind (modified Victoreen when that minimum lies
// beyond point 5, else the polynomial) and the fitting interval from
// E(1) to E(max(6, minimum - 2)).
struct PreEdgeStart {
  int steepest_knot = 0;
  int minimum_point = 0;
  int kind = kModifiedVictoreen;
  float start = 0.0f, end = 0.0f;
  int spline_status = 0;  // the slope spline's error code, 0 success
};
PreEdgeStart pre_edge_start(std::span<const float> energy, std::span<const float> mux);

// The least-squares pre-edge curve of kind `kind` over the points that
// bracket [start, end] (the last point at or below start, the first at or
// above end), with one more row for an added point when `added` is set.
// C and D are rounded to single precision; krank is the pseudo-rank of the
// Householder solution (2 for a sound fit), residual_norm its residual and
// rows the number of rows fitted (at most 4097). An interval that is not
// ordered (start above end, either end not a number) or brackets no point
// fits nothing: empty_interval is set and C, D, rows are 0.
struct PreEdgeFit {
  float c = 0.0f, d = 0.0f;
  int krank = 0;
  double residual_norm = 0.0;
  int rows = 0;
  bool empty_interval = false;
};
PreEdgeFit PREFIT(std::span<const float> energy, std::span<const float> mux, float start, float end,
                  bool added, float added_energy, float added_mux, int kind);

}  // namespace reduction
