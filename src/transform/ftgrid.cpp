// Shared pieces of the forward and inverse transforms.
#include "transform/ftgrid.h"

#include <array>
#include <complex>

#include "numeric/dcft.h"

namespace transform {

void build_sine_table(std::span<double> sine_table) {
  std::array<std::complex<double>, 1> unused{};
  const std::array<int, 1> exponent = {kGridExponent};
  int table_exponent = -1;  // -1: DCFT only builds the table
  numeric::DCFT(std::span<std::complex<double>>(unused), "A", exponent, 1, table_exponent,
                sine_table);
}

double spline_value_quiet(std::span<const double> breaks, std::span<const double> coef, double x,
                          bool& outside, std::size_t& hint) {
  outside = false;
  const std::size_t n = breaks.size();
  if (n < 2) return 0.0;
  if (x < breaks.front() || x > breaks.back()) {
    outside = true;
    return 0.0;
  }
  // The first interval i with x <= breaks[i + 1], as DCSDER takes it, so
  // the value is DCSPVAL's to the bit.
  std::size_t i = hint < n - 1 ? hint : n - 2;
  while (i + 2 < n && x > breaks[i + 1]) ++i;
  while (i > 0 && x <= breaks[i]) --i;
  hint = i;
  const double p = breaks[i + 1] - x, q = x - breaks[i];
  const double a = coef[4 * i], b = coef[4 * i + 1], c = coef[4 * i + 2], d = coef[4 * i + 3];
  return p * (p * p * a + c) + q * (q * q * b + d);
}

}  // namespace transform
