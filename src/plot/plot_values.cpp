// Values of the Plot-menu drawings.
#include "plot/plot_values.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "numeric/csakm.h"
#include "numeric/csder.h"

namespace plot {

// Reads k.size() points, so x and y must hold at least that many. Any nonzero kw goes through
// std::pow, so a negative kw divides chi by a power of k.
void weight_chi(std::span<const double> k, std::span<const double> chi, int kw, std::span<float> x,
                std::span<float> y) {
  for (std::size_t j = 0; j < k.size(); ++j) {
    const float kj = static_cast<float>(k[j]);
    x[j] = kj;
    y[j] = kw == 0 ? static_cast<float>(chi[j]) : static_cast<float>(std::pow(double{kj}, kw) * chi[j]);
  }
}

std::string weighted_chi_label(int kw) { return kw == 0 ? "chi" : "chi * k ** " + std::to_string(kw % 10); }

// Example: {-2, 1} becomes {-1, 0.5}. The early return keeps an all-zero curve from being divided
// by 0.
void scale_to_unit_size(std::span<float> y) {
  float largest = 0.0f;
  for (const float v : y) largest = std::max(largest, std::fabs(v));
  if (largest == 0.0f) return;
  // Divided, not multiplied by 1/m: the largest value becomes exactly 1.
  for (float& v : y) v = static_cast<float>(double{v} / largest);
}

// Example: {2, 4, 6} becomes {0, 0.5, 1}. A spread of 0 sets every value to 0 instead of dividing
// by it, and an empty span is left alone.
void scale_to_unit_range(std::span<float> y) {
  if (y.empty()) return;
  const auto [lo, hi] = std::minmax_element(y.begin(), y.end());
  const double low = *lo, spread = double{*hi} - *lo;
  for (float& v : y) v = spread == 0.0 ? 0.0f : static_cast<float>((v - low) / spread);
}

// Runs over k.size() points, so phase and q must hold at least that many.
void reference_argument(std::span<const float> k, std::span<const float> phase, float r, std::span<float> q) {
  for (std::size_t j = 0; j < k.size(); ++j) q[j] = phase[j] + 2.0f * r * k[j];
}

void reference_amplitude(std::span<const float> k, std::span<const float> amplitude, float n, float r,
                         std::span<float> q) {
  for (std::size_t j = 0; j < k.size(); ++j) {
    // The k == 0 test keeps the division by R² k finite at the first point of a grid that starts
    // at 0. The product is formed in double before it is narrowed.
    q[j] = k[j] == 0.0f ? 0.0f : static_cast<float>(double{amplitude[j]} * n / (double{r} * r * k[j]));
  }
}

void phase_without_distance(std::span<const float> k, std::span<const float> phase, float r, std::span<float> q) {
  for (std::size_t j = 0; j < k.size(); ++j) q[j] = phase[j] - 2.0f * r * k[j];
}

void backscattering_amplitude(std::span<const float> k, std::span<const float> amplitude,
                              const ShellParameters& shell, std::span<float> f) {
  const double s = shell.sigma, r = shell.r;
  // This distance and S0² factor does not depend on k, so it is formed once, outside the loop.
  const double distance_factor = std::exp(2.0 * (r - shell.delta) / shell.lambda) / shell.s02;
  for (std::size_t j = 0; j < k.size(); ++j) {
    const double kj = k[j];
    // Worked through: with A = 1, k = 1, R = 2, N = 4 and σ = 0, the k part gives 1·1·4/4 = 1, so
    // F equals the distance factor.
    f[j] = static_cast<float>(amplitude[j] * kj * r * r / shell.n * std::exp(2.0 * s * s * kj * kj) *
                              distance_factor);
  }
}

// Any xkind other than 2 gives the energy unchanged.
float mux_x(float energy, float edge, int xkind) { return xkind == 2 ? energy - edge : energy; }

void mux_derivative(std::span<const float> e, std::span<const float> mu, int order, std::span<float> derivative) {
  const std::size_t n = e.size();
  assert(mu.size() == n && derivative.size() >= n);
  // With fewer than two points no spline is built, and the derivatives are set to 0.
  if (n < 2) {
    std::fill(derivative.begin(), derivative.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
    return;
  }
  // breaks takes one value per point and coef four per point, the room CSAKM fills. CSDER then
  // evaluates the requested order at each of the original energies.
  std::vector<float> breaks(n), coef(4 * n);
  numeric::CSAKM(e, mu, breaks, coef);
  for (std::size_t j = 0; j < n; ++j) derivative[j] = numeric::CSDER(order, e[j], breaks, coef);
}

// Example: curves spanning 1..3 and 0..5 give a span of 5 and tops of 3 and 5. The shifts of 2 and
// 0 move them to 3..5 and 0..5. Curves with no points are skipped in both passes and keep their
// values.
void align_tops(std::span<float> y, int column, std::span<const int> n_points) {
  // In double precision the widest curve starts at exactly 0 and every
  // curve ends at exactly the same top.
  double span = 0.0;
  std::vector<double> tops(n_points.size(), 0.0);
  for (std::size_t i = 0; i < n_points.size(); ++i) {
    if (n_points[i] < 1) continue;
    const auto curve = y.subspan(i * column, static_cast<std::size_t>(n_points[i]));
    const auto [lo, hi] = std::minmax_element(curve.begin(), curve.end());
    tops[i] = *hi;
    span = std::max(span, double{*hi} - *lo);
  }
  for (std::size_t i = 0; i < n_points.size(); ++i) {
    if (n_points[i] < 1) continue;
    const double shift = span - tops[i];
    for (float& v : y.subspan(i * column, static_cast<std::size_t>(n_points[i]))) v = static_cast<float>(v + shift);
  }
}

}  // namespace plot
