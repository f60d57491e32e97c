#include "numeric/edgspl.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "numeric/sc2fit.h"

namespace numeric {

float EDGSPL(std::span<const float> x, std::span<const float> y) {
  const std::size_t n = x.size();
  assert(y.size() >= n);
  if (n == 0) return 0.0f;
  if (n < 4) return x[0];
  // n - 2 knots give n spline coefficients for n points: the least-squares
  // fit passes through every point (the not-a-knot interpolating spline).
  std::vector<float> knots;
  knots.reserve(n - 2);
  knots.push_back(x[0]);
  for (std::size_t i = 2; i + 2 < n; ++i) knots.push_back(x[i]);
  knots.push_back(x[n - 1]);
  // The fit's work: at least 4096 rows as for every caller, and always
  // room for the knots.
  const int rows = std::max<int>(4096, static_cast<int>(knots.size()) + 4);
  std::vector<float> work(static_cast<std::size_t>(rows) * 5);
  std::vector<float> values(knots.size()), slopes(knots.size());
  float sigfac = 0.0f;
  SC2FIT(x, y.first(n), std::vector<float>{-1.0f}, knots, work, rows, values, slopes, sigfac);
  const auto steepest = std::max_element(slopes.begin(), slopes.end());
  return knots[static_cast<std::size_t>(steepest - slopes.begin())];
}

}  // namespace numeric
