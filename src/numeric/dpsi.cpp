#include "numeric/dpsi.h"

#include <cmath>
#include <numbers>

#include "numeric/d1mach.h"
#include "numeric/dcsevl.h"
#include "numeric/ermsg.h"

namespace numeric {
namespace {

#include "numeric/chebyshev_series.inc"

// Beyond this |x| the asymptotic series replaces the recurrence.
constexpr double kAsymptoticStart = 10.0;

struct PsiSetup {
  int n_reduced, n_asymptotic;
  double tolerance;  // relative accuracy below which report 3 is written
};

const PsiSetup& setup() {
  static const PsiSetup kSetup = [] {
    const double eta = 0.1 * D1MACH(3);
    return PsiSetup{DINITS(kPsiSeries, std::size(kPsiSeries), eta),
                    DINITS(kPsiAsymptoticSeries, std::size(kPsiAsymptoticSeries), eta),
                    std::sqrt(D1MACH(4))};
  }();
  return kSetup;
}

// psi(x) for x >= 10: ln x - 1/(2x) plus the series in (10/x)^2.
double psi_large(double x) {
  const double ratio = kAsymptoticStart / x;
  return std::log(x) - 0.5 / x +
         DCSEVL(2.0 * ratio * ratio - 1.0, kPsiAsymptoticSeries, setup().n_asymptotic);
}

// psi(x) for x >= 1 through the recurrence psi(x + 1) = psi(x) + 1/x.
double psi_positive(double x) {
  if (x >= kAsymptoticStart) return psi_large(x);
  const int steps = static_cast<int>(x) - 1;
  const double reduced = x - steps;  // in [1, 2)
  double value = DCSEVL(2.0 * reduced - 3.0, kPsiSeries, setup().n_reduced);
  for (int k = 0; k < steps; ++k) value += 1.0 / (reduced + k);
  return value;
}

}  // namespace

double DPSI(double x) {
  if (x == 0.0) {
    ERMSG("DPSI", 1, 2, "X is 0.0", '.');
    return 0.0;
  }
  if (x >= 1.0) return psi_positive(x);
  if (x > 0.0) return psi_positive(x + 1.0) - 1.0 / x;

  const double nearest = std::nearbyint(x);
  if (x == nearest) {
    DERM1("DPSI", 2, 2, "X is a negative integer", "X", x, '.');
    return 0.0;
  }
  // x has an error of half an ulp; its distance to the pole carries it.
  const double distance = x - nearest;
  const double error = 0.5 * D1MACH(4) * std::fabs(x / distance);
  double value;
  if (x > -kAsymptoticStart) {
    // Up to [1, 2) by the recurrence psi(x) = psi(x + 1) - 1/x.
    const int steps = 1 - static_cast<int>(std::floor(x));
    value = psi_positive(x + steps);
    for (int k = 0; k < steps; ++k) value -= 1.0 / (x + k);
  } else {
    // Reflection psi(x) = psi(1 - x) - pi / tan(pi x), with tan taken of the
    // exact distance to the nearest integer.
    value = psi_large(1.0 - x) - std::numbers::pi / std::tan(std::numbers::pi * distance);
  }
  if (error > setup().tolerance) {
    ERMSG("DPSI", 3, 1, "Desired precision not achieved because X is too near a negative integer", ',');
    DERV1("TOL", setup().tolerance, ',');
    DERV1("ERR", error, ',');
    DERV1("X", x, '.');
  }
  return value;
}

}  // namespace numeric
