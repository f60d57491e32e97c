#include "numeric/csakm.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <string>
#include <vector>

#include "numeric/numfmt.h"
#include "numeric/report.h"

namespace numeric {
namespace {

// The not-a-knot spline's system for n >= 4 points: rows 1..n-2 (0-based)
// of the tridiagonal system in the second derivatives M_1..M_{n-2}; the
// two end conditions (the third derivative continuous at x_1 and x_{n-2})
// eliminate M_0 and M_{n-1} from the first and last rows, which leaves it
// diagonally dominant. Factored without pivoting: row i less factor[i]
// times row i-1 leaves pivot[i] on the diagonal, upper[i] beside it.
struct NotAKnotSystem {
  std::vector<double> h, factor, pivot, upper, lower;
};
// Fills `system` for x, in the space it holds.
void factor_not_a_knot(std::span<const double> x, NotAKnotSystem& system) {
  const std::size_t n = x.size();
  system.h.assign(n - 1, 0.0);
  for (auto* column : {&system.factor, &system.pivot, &system.upper, &system.lower}) column->assign(n, 0.0);
  std::vector<double>& h = system.h;
  for (std::size_t i = 0; i + 1 < n; ++i) h[i] = x[i + 1] - x[i];
  std::vector<double>& lower = system.lower;
  std::vector<double>& diagonal = system.pivot;
  std::vector<double>& upper = system.upper;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    lower[i] = h[i - 1] / 6.0;
    diagonal[i] = (h[i - 1] + h[i]) / 3.0;
    upper[i] = h[i] / 6.0;
  }
  // M_0 = (1 + h0/h1) M_1 - (h0/h1) M_2 substituted into the first row.
  diagonal[1] = (h[0] + h[1]) * (h[0] + 2.0 * h[1]) / (6.0 * h[1]);
  upper[1] = (h[1] - h[0]) * (h[1] + h[0]) / (6.0 * h[1]);
  // The mirror condition substituted into the last row.
  const std::size_t last = n - 2;
  const double h_last = h[n - 2], h_before = h[n - 3];
  diagonal[last] = (h_last + h_before) * (h_last + 2.0 * h_before) / (6.0 * h_before);
  lower[last] = (h_before - h_last) * (h_before + h_last) / (6.0 * h_before);
  for (std::size_t i = 2; i <= last; ++i) {
    system.factor[i] = lower[i] / diagonal[i - 1];
    diagonal[i] -= system.factor[i] * upper[i - 1];
  }
}
NotAKnotSystem not_a_knot_system(std::span<const double> x) {
  NotAKnotSystem system;
  factor_not_a_knot(x, system);
  return system;
}

// The space of one interpolation, kept between calls (one per thread):
// the transforms spline every chi at every change of a dialog and every
// file of a batch, and a dozen columns of a long spectrum, freed each
// time, would go back to the system and return.
struct CurvatureWork {
  std::vector<double> x, y, m, slope, rhs;
  NotAKnotSystem system;
};

// Second derivatives M (into work.m) of the interpolating spline through
// (work.x, work.y) with the not-a-knot end conditions; three points give
// the parabola, two the straight line.
void not_a_knot_curvatures(CurvatureWork& work) {
  const std::vector<double>&x = work.x, &y = work.y;
  std::vector<double>& m = work.m;
  const std::size_t n = x.size();
  m.assign(n, 0.0);
  if (n < 3) return;
  std::vector<double>& slope = work.slope;
  slope.assign(n - 1, 0.0);
  for (std::size_t i = 0; i + 1 < n; ++i) slope[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
  if (n == 3) {  // one cubic through three points: the parabola
    const double curvature = 2.0 * (slope[1] - slope[0]) / ((x[1] - x[0]) + (x[2] - x[1]));
    m.assign(3, curvature);
    return;
  }
  NotAKnotSystem& system = work.system;
  factor_not_a_knot(x, system);
  const std::vector<double>& h = system.h;
  std::vector<double>& rhs = work.rhs;
  rhs.assign(n, 0.0);
  for (std::size_t i = 1; i + 1 < n; ++i) rhs[i] = slope[i] - slope[i - 1];
  // Forward elimination, back substitution.
  const std::size_t last = n - 2;
  for (std::size_t i = 2; i <= last; ++i) rhs[i] -= system.factor[i] * rhs[i - 1];
  m[last] = rhs[last] / system.pivot[last];
  for (std::size_t i = last - 1; i >= 1; --i) m[i] = (rhs[i] - system.upper[i] * m[i + 1]) / system.pivot[i];
  const double h_last = h[n - 2], h_before = h[n - 3];
  m[0] = (1.0 + h[0] / h[1]) * m[1] - (h[0] / h[1]) * m[2];
  m[n - 1] = (1.0 + h_last / h_before) * m[n - 2] - (h_last / h_before) * m[n - 3];
}

template <typename T>
void spline_coefficients(std::span<const T> xs, std::span<const T> ys, std::span<T> coef) {
  const std::size_t n = xs.size();
  assert(ys.size() >= n && coef.size() >= 4 * n);
  thread_local CurvatureWork work;
  work.x.assign(xs.begin(), xs.end());
  work.y.assign(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n));
  not_a_knot_curvatures(work);
  const std::vector<double>&x = work.x, &y = work.y, &m = work.m;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double h = x[i + 1] - x[i];
    coef[4 * i + 0] = static_cast<T>(m[i] / (6.0 * h));
    coef[4 * i + 1] = static_cast<T>(m[i + 1] / (6.0 * h));
    coef[4 * i + 2] = static_cast<T>(y[i] / h - m[i] * h / 6.0);
    coef[4 * i + 3] = static_cast<T>(y[i + 1] / h - m[i + 1] * h / 6.0);
  }
  if (n > 0)
    for (std::size_t k = 0; k < 4; ++k) coef[4 * (n - 1) + k] = T(0);
}

// 0-based position of the first of two equal neighbours, or -1.
template <typename T>
long repeated_abscissa(std::span<const T> xs) {
  for (std::size_t i = 0; i + 1 < xs.size(); ++i)
    if (xs[i] == xs[i + 1]) return static_cast<long>(i);
  return -1;
}

// The line naming one point (0-based position, 1-based in the text).
std::string point_line(long position, const std::string& value) {
  return without_trailing_blanks("    Point " + free_item(static_cast<int>(position + 1)) +
                                 ", value: " + value);
}

}  // namespace

void CSPCOF(std::span<const float> xs, std::span<const float> ys, std::span<float> coef) {
  spline_coefficients(xs, ys, coef);
}

void DCSPCOF(std::span<const double> xs, std::span<const double> ys, std::span<double> coef) {
  spline_coefficients(xs, ys, coef);
}

void spline_sampling_transposed(std::span<const double> xs, std::span<const double> ts,
                                std::span<const double> weights, std::span<double> out) {
  const std::size_t n = xs.size();
  assert(weights.size() >= ts.size() && out.size() >= n);
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n), 0.0);
  if (n < 2) return;
  // On [x_i, x_i+1], h = x_i+1 - x_i, p = x_i+1 - t, q = t - x_i, the spline
  // is y_i p/h + y_i+1 q/h + M_i (p^3/h - p h)/6 + M_i+1 (q^3/h - q h)/6:
  // `out` takes the weights of the y, `curvature` those of the M.
  std::vector<double> curvature(n, 0.0);
  for (std::size_t g = 0; g < ts.size(); ++g) {
    const double t = ts[g];
    if (t < xs.front() || t > xs.back()) continue;
    // The first interval i with t <= x_i+1, as the spline's value takes it.
    const std::size_t i = std::min<std::size_t>(
        static_cast<std::size_t>(std::lower_bound(xs.begin() + 1, xs.end(), t) - (xs.begin() + 1)), n - 2);
    const double h = xs[i + 1] - xs[i], p = xs[i + 1] - t, q = t - xs[i], w = weights[g];
    out[i] += w * p / h;
    out[i + 1] += w * q / h;
    curvature[i] += w * (p * p * p / h - p * h) / 6.0;
    curvature[i + 1] += w * (q * q * q / h - q * h) / 6.0;
  }
  if (n < 3) return;
  // M from y backwards: the weight of each slope (y_i+1 - y_i)/h_i.
  const std::span<const double> x = xs;
  std::vector<double> slope(n - 1, 0.0);
  if (n == 3) {
    const double share = 2.0 * (curvature[0] + curvature[1] + curvature[2]) / ((x[1] - x[0]) + (x[2] - x[1]));
    slope[1] += share;
    slope[0] -= share;
  } else {
    const NotAKnotSystem system = not_a_knot_system(x);
    const std::vector<double>& h = system.h;
    const std::size_t last = n - 2;
    // The end conditions: M_0 and M_n-1 from their neighbours.
    const double first_ratio = h[0] / h[1], last_ratio = h[n - 2] / h[n - 3];
    curvature[1] += (1.0 + first_ratio) * curvature[0];
    curvature[2] -= first_ratio * curvature[0];
    curvature[last] += (1.0 + last_ratio) * curvature[n - 1];
    curvature[last - 1] -= last_ratio * curvature[n - 1];
    // The transposed system A' r = curvature, A = L U as factored: U' then L'.
    std::vector<double> r(n, 0.0);
    r[1] = curvature[1] / system.pivot[1];
    for (std::size_t i = 2; i <= last; ++i) r[i] = (curvature[i] - system.upper[i - 1] * r[i - 1]) / system.pivot[i];
    for (std::size_t i = last - 1; i >= 1; --i) r[i] -= system.factor[i + 1] * r[i + 1];
    // Row i's right side is slope_i - slope_i-1.
    for (std::size_t i = 1; i <= last; ++i) {
      slope[i] += r[i];
      slope[i - 1] -= r[i];
    }
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double share = slope[i] / (x[i + 1] - x[i]);
    out[i + 1] += share;
    out[i] -= share;
  }
}

void CSAKM(std::span<const float> xs, std::span<const float> ys, std::span<float> breaks,
           std::span<float> coef) {
  if (const long i = repeated_abscissa(xs); i >= 0) {
    reporter().error_box("CSAKM", "    The following abcissa datapoints are not distinct:\n" +
                                      point_line(i, free_item(xs[i])) + "\n" +
                                      point_line(i + 1, free_item(xs[i + 1])));
    fatal_exit("");
  }
  CSPCOF(xs, ys, coef);
  std::copy(xs.begin(), xs.end(), breaks.begin());
}

void DCSAKM(std::span<const double> xs, std::span<const double> ys, std::span<double> breaks,
            std::span<double> coef) {
  if (const long i = repeated_abscissa(xs); i >= 0) {
    Reporter& out = reporter();
    out.console_line("*** ERROR in DCSAKM");
    out.console_line("    The following abcissa datapoints  are not distinct:");
    out.console_line(point_line(i, free_item(xs[i])));
    out.console_line(point_line(i + 1, free_item(xs[i + 1])));
    fatal_exit("");
  }
  DCSPCOF(xs, ys, coef);
  std::copy(xs.begin(), xs.end(), breaks.begin());
}

void MCSAKM(int column_length, int n_curves, std::span<const int> n_points,
            std::span<const double> xs, std::span<const double> ys, std::span<double> brk,
            std::span<double> coef) {
  const std::size_t rows = static_cast<std::size_t>(column_length);
  for (int j = 0; j < n_curves; ++j) {
    const std::size_t n = static_cast<std::size_t>(n_points[j]);
    assert(n <= rows);
    DCSAKM(xs.subspan(j * rows, n), ys.subspan(j * rows, n), brk.subspan(j * rows, n),
           coef.subspan(4 * j * rows, 4 * n));
  }
}

}  // namespace numeric
