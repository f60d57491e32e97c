#include "numeric/csakm.h"

#include <cassert>
#include <string>
#include <vector>

#include "numeric/numfmt.h"
#include "numeric/report.h"

namespace numeric {
namespace {

// Second derivatives M of the interpolating spline with the not-a-knot end
// conditions (the third derivative continuous at x_2 and x_{n-1}). The two
// end conditions are used to eliminate M_1 and M_n from the first and last
// interior rows, which leaves a diagonally dominant tridiagonal system in
// M_2..M_{n-1}, solved without pivoting.
std::vector<double> not_a_knot_curvatures(const std::vector<double>& x,
                                          const std::vector<double>& y) {
  const std::size_t n = x.size();
  std::vector<double> m(n, 0.0);
  if (n < 3) return m;
  std::vector<double> h(n - 1), slope(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    h[i] = x[i + 1] - x[i];
    slope[i] = (y[i + 1] - y[i]) / h[i];
  }
  if (n == 3) {  // one cubic through three points: the parabola
    const double curvature = 2.0 * (slope[1] - slope[0]) / (h[0] + h[1]);
    m.assign(3, curvature);
    return m;
  }
  // Rows i = 1..n-2 (0-based) of lower, diagonal, upper and right side.
  std::vector<double> lower(n), diagonal(n), upper(n), rhs(n);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    lower[i] = h[i - 1] / 6.0;
    diagonal[i] = (h[i - 1] + h[i]) / 3.0;
    upper[i] = h[i] / 6.0;
    rhs[i] = slope[i] - slope[i - 1];
  }
  // M_1 = (1 + h1/h2) M_2 - (h1/h2) M_3 substituted into the first row.
  diagonal[1] = (h[0] + h[1]) * (h[0] + 2.0 * h[1]) / (6.0 * h[1]);
  upper[1] = (h[1] - h[0]) * (h[1] + h[0]) / (6.0 * h[1]);
  // The mirror condition substituted into the last row.
  const std::size_t last = n - 2;
  const double h_last = h[n - 2], h_before = h[n - 3];
  diagonal[last] = (h_last + h_before) * (h_last + 2.0 * h_before) / (6.0 * h_before);
  lower[last] = (h_before - h_last) * (h_before + h_last) / (6.0 * h_before);
  // Forward elimination, back substitution.
  for (std::size_t i = 2; i <= last; ++i) {
    const double factor = lower[i] / diagonal[i - 1];
    diagonal[i] -= factor * upper[i - 1];
    rhs[i] -= factor * rhs[i - 1];
  }
  m[last] = rhs[last] / diagonal[last];
  for (std::size_t i = last - 1; i >= 1; --i) m[i] = (rhs[i] - upper[i] * m[i + 1]) / diagonal[i];
  m[0] = (1.0 + h[0] / h[1]) * m[1] - (h[0] / h[1]) * m[2];
  m[n - 1] = (1.0 + h_last / h_before) * m[n - 2] - (h_last / h_before) * m[n - 3];
  return m;
}

template <typename T>
void spline_coefficients(std::span<const T> xs, std::span<const T> ys, std::span<T> coef) {
  const std::size_t n = xs.size();
  assert(ys.size() >= n && coef.size() >= 4 * n);
  const std::vector<double> x(xs.begin(), xs.end()), y(ys.begin(), ys.begin() + n);
  const std::vector<double> m = not_a_knot_curvatures(x, y);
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
