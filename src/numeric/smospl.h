// Cubic smoothing spline of Reinsch (1967), used for the atomic background.
#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <vector>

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

// SMOSPL's checks alone: 0, or the code it returns for these x and ic.
int smoothing_spline_check(std::span<const double> x, int ic);

// The smoothing spline of SMOSPL for one set of points, set up once and
// fitted for one smoothing number after another (the automatic choice of
// the smoothing tries a dozen): fit without a tolerance gives what SMOSPL
// gives for that s, to the bit. The points must pass SMOSPL's checks
// (n >= 2, x strictly increasing); nothing is allocated after the set-up,
// and a set-up for as many points or fewer allocates nothing either.
class SmoothingSpline {
 public:
  SmoothingSpline() = default;
  SmoothingSpline(std::span<const double> x, std::span<const double> f, std::span<const double> df);

  // Sets it up for other points, in the space it holds when that suffices.
  void set_up(std::span<const double> x, std::span<const double> f, std::span<const double> df);

  // SMOSPL's y and c (ic >= n - 1) for the smoothing number s; the
  // number of Newton steps it took. A `tolerance` stops Newton's method
  // once the residual is within it of s (relative) instead of at rounding.
  int fit(double s, std::span<double> y, std::span<double> c, int ic, double tolerance = 0.0);

  // As fit, with Newton's method started where the fit at the largest s
  // below this one (since the set-up) ended: a third fewer steps when s
  // moves by factors of two. Where the fit from zero reaches s from below,
  // as backgrounds do, the spline is the same to rounding or to the
  // tolerance; where that fit steps past s and stops, refit may end nearer s.
  int refit(double s, std::span<double> y, std::span<double> c, int ic, double tolerance = 0.0);

 private:
  // Reinsch's unknowns u are half the second derivatives at the interior
  // points. With T the tridiagonal matrix of the natural spline, Q the
  // second-difference matrix and D = diag(df), u solves
  // (p Q'D^2Q + T) u = Q'f and the smoothed values are f - p D^2 Q u. The
  // five-diagonal matrix is factored as L diag(pivot) L'.
  double solve(double p, double& curvature);
  void second_differences(std::span<const double> values, std::vector<double>& result) const;
  // fit, with Newton's method from the Lagrange parameter p, stopped once
  // the residual is within `tolerance` of s (relative; 0: to rounding).
  int fit_from(double p, double s, double tolerance, std::span<double> y, std::span<double> c, int ic);

  std::size_t n_ = 0, m_ = 0;
  std::vector<double> f_, h_, df2_, rhs_;
  std::vector<double> t0_, t1_;          // T: diagonal, first off-diagonal
  std::vector<double> m0_, m1_, m2_;     // Q'D^2Q: diagonal and two off-diagonals
  std::vector<double> pivot_, l1_, l2_;  // factors of p Q'D^2Q + T
  std::vector<double> u_, qu_;           // u at every point, Q u
  std::vector<double> z_, slopes_;       // work of one Newton step
  // The smoothing numbers fitted since the set-up and the Lagrange
  // parameters they ended at (the first kKeptFits).
  static constexpr std::size_t kKeptFits = 128;
  std::array<double, kKeptFits> fitted_s_{}, fitted_p_{};
  std::size_t fitted_ = 0;
};

}  // namespace numeric
