#include "numeric/derf.h"

#include <cmath>
#include <numbers>

#include "numeric/d1mach.h"
#include "numeric/dcsevl.h"
#include "numeric/ermsg.h"

namespace numeric {
namespace {

#include "numeric/chebyshev_series.inc"

// Term counts and argument limits, fixed on the first call from the
// machine precision.
struct ErfLimits {
  int n_erf, n_erfc_middle, n_erfc_far;
  double tiny;       // below it erf x = 2x/sqrt(pi) to machine precision
  double saturated;  // above it erf x = 1 to machine precision
  double underflow;  // above it erfc x is below the smallest normal number
};

const ErfLimits& limits() {
  static const ErfLimits kLimits = [] {
    ErfLimits l{};
    const double eta = 0.1 * D1MACH(3);
    l.n_erf = DINITS(kErfSeries, std::size(kErfSeries), eta);
    l.n_erfc_middle = DINITS(kErfcMiddleSeries, std::size(kErfcMiddleSeries), eta);
    l.n_erfc_far = DINITS(kErfcFarSeries, std::size(kErfcFarSeries), eta);
    l.tiny = 2.0 * std::sqrt(D1MACH(3));
    l.saturated = std::sqrt(-std::log(std::numbers::sqrt2 * std::sqrt(std::numbers::pi) * D1MACH(3)));
    // exp(-x^2)/(x sqrt(pi)) = smallest normal number, one Newton-like step.
    const double x0 = std::sqrt(-std::log(std::sqrt(std::numbers::pi) * D1MACH(1)));
    l.underflow = x0 - 0.5 * std::log(x0) / x0 - 0.01;
    return l;
  }();
  return kLimits;
}

// exp(-x^2) without the rounding error of x^2 itself, which would cost
// x^2 ulps near the underflow limit.
double exp_minus_square(double x) {
  const double square = x * x;
  const double low = std::fma(x, x, -square);
  return std::exp(-square) * std::exp(-low);
}

// x exp(x^2) erfc x for x > 1, from the two outer series.
double scaled_tail(double x) {
  const ErfLimits& l = limits();
  const double square = x * x;
  if (square <= 4.0) {
    return 0.5 + DCSEVL((8.0 / square - 5.0) / 3.0, kErfcMiddleSeries, l.n_erfc_middle);
  }
  return 0.5 + DCSEVL(8.0 / square - 1.0, kErfcFarSeries, l.n_erfc_far);
}

}  // namespace

double DERF(double x) {
  const ErfLimits& l = limits();
  const double magnitude = std::fabs(x);
  if (magnitude <= 1.0) {
    if (magnitude < l.tiny) return x * (2.0 / std::sqrt(std::numbers::pi));
    return x * (1.0 + DCSEVL(2.0 * x * x - 1.0, kErfSeries, l.n_erf));
  }
  const double value = magnitude >= l.saturated ? 1.0 : 1.0 - exp_minus_square(magnitude) / magnitude * scaled_tail(magnitude);
  return std::copysign(value, x);
}

double DERFC(double x) {
  const ErfLimits& l = limits();
  if (x > l.underflow) {
    DERM1("DERFC", 1, 0, "X SO BIG DERFC UNDERFLOWS", "X", x, '.');
    return 0.0;
  }
  const double magnitude = std::fabs(x);
  if (magnitude <= 1.0) return 1.0 - DERF(x);
  if (x < -l.saturated) return 2.0;
  const double tail = exp_minus_square(magnitude) / magnitude * scaled_tail(magnitude);
  return x > 0.0 ? tail : 2.0 - tail;
}

double DERFCE(double x) {
  if (x < 0.0) {
    DERM1("DERFCE", 1, 0, "X MUST BE .GE. ZERO", "X", x, '.');
    return 0.0;
  }
  if (x <= 1.0) return std::exp(x * x) * (1.0 - DERF(x));
  return scaled_tail(x) / x;
}

}  // namespace numeric
