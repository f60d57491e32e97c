/*
 * Computes the XANES quantities the dialog shows: spline samples of a background measurement
 * placed on the data grid, squared-residual sums and the feature's area, either analytic or by
 * trapezoids. Each ranged routine gets its points from IDXRNG on the data energies, and spline
 * values come from CSPVAL on CSAKM breakpoints and coefficients.
 */
#include "fit/analysis/xanes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/csakm.h"
#include "numeric/csder.h"
#include "numeric/idxrng.h"
#include "numeric/trapin.h"

namespace fit {

void file_background_stretch(std::span<const float> x, float start, float end, float shift,
                             const BackgroundSpline& spline, std::span<float> background) {
  if (x.empty()) return;
  const numeric::IndexRange window = numeric::IDXRNG(x, start, end);
  const int n = static_cast<int>(x.size());
  // With fewer than two breakpoints there is no spline interval to evaluate, so the background
  // stays untouched.
  if (spline.breaks.size() < 2) return;
  // The window widens by one point on each side, clamped to the data: a window 3..7 of 10 points
  // visits 2..8.
  for (int j = std::max(window.first - 1, 0); j <= std::min(window.last + 1, n - 1); ++j) {
    // Beyond the measurement there is nothing to take (the spline would
    // answer with an error box for every such point): the point keeps its value.
    const float at = x[j] + shift;
    if (!(at >= spline.breaks.front() && at <= spline.breaks.back())) continue;
    background[j] = numeric::CSPVAL(at, spline.breaks, spline.coef);
  }
}

double residual_sum(std::span<const float> x, std::span<const float> y, std::span<const float> model, float start,
                    float end) {
  if (x.empty()) return 0.0;
  const numeric::IndexRange window = numeric::IDXRNG(x, start, end);
  double sum = 0.0;
  for (int i = window.first; i <= window.last; ++i) {
    const double d = static_cast<double>(y[i]) - model[i];
    sum += d * d;
  }
  return sum;
}

float lorentzian_area(float height, float width) {
  const float pi = 4.0f * std::atan(1.0f);
  return pi * height / std::sqrt(width);
}

void XANGRD(std::span<const float> x, std::span<const float> y, float e1, float e2, float& area, float& error,
            int& status) {
  const std::size_t n = x.size();
  std::vector<float> breaks(n), coef(4 * n);
  numeric::CSAKM(x, y.first(n), breaks, coef);
  numeric::IndexRange window = numeric::IDXRNG(x, e1, e2);
  // The data points strictly between e1 and e2.
  if (e1 >= x[window.first]) ++window.first;
  if (x[window.last] >= e2) --window.last;
  std::vector<float> px = {e1}, py = {numeric::CSPVAL(e1, breaks, coef)};
  for (int i = window.first; i <= window.last; ++i) {
    px.push_back(x[i]);
    py.push_back(y[i]);
  }
  px.push_back(e2);
  py.push_back(numeric::CSPVAL(e2, breaks, coef));
  numeric::TRAPIN(px, py, area, error, status);
}

}  // namespace fit
