#include "numeric/dgamma.h"

#include <cmath>
#include <numbers>

#include "numeric/d1mach.h"
#include "numeric/ermsg.h"

namespace numeric {
namespace {

// Cody's rational approximation of Gamma(1 + z) on 0 <= z < 1 (ACM TOMS
// Algorithm 715) and the correction polynomial of Stirling's formula.
constexpr double kNumerator[8] = {
    -1.71618513886549492533811e+0, 2.47656508055759199108314e+1,
    -3.79804256470945635097577e+2, 6.29331155312818442661052e+2,
    8.66966202790413211295064e+2,  -3.14512729688483675254357e+4,
    -3.61444134186911729807069e+4, 6.64561438202405440627855e+4};
constexpr double kDenominator[8] = {
    -3.08402300119738975254353e+1, 3.15350626979604161529144e+2,
    -1.01515636749021914166146e+3, -3.10777167157231109440444e+3,
    2.25381184209801510330112e+4,  4.75584627752788110767815e+3,
    -1.34659959864969306392456e+5, -1.15132259675553483497211e+5};
constexpr double kStirling[7] = {
    -1.910444077728e-03,          8.4171387781295e-04,
    -5.952379913043012e-04,       7.93650793500350248e-04,
    -2.777777777777681622553e-03, 8.333333333333333331554247e-02,
    5.7083835261e-03};
const double kHalfLog2Pi = 0.5 * std::log(2.0 * std::numbers::pi);

// Correction of Stirling's formula, ln Gamma(y) - (y - 1/2) ln y + y - ln sqrt(2 pi),
// for y >= 12.
double stirling_correction(double y) {
  const double square = y * y;
  double sum = kStirling[6];
  for (int i = 0; i < 6; ++i) sum = sum / square + kStirling[i];
  return sum / y;
}

// The overflow limit of Gamma (ln Gamma(x) = ln of the largest double,
// solved by Newton's method on Stirling's formula) and the smallest
// argument whose reciprocal is finite.
struct GammaLimits {
  double overflow, smallest;
};

const GammaLimits& limits() {
  static const GammaLimits kLimits = [] {
    const double log_largest = std::log(D1MACH(2));
    double x = 170.0;
    for (int step = 0; step < 7; ++step) {
      const double lgam = (x - 0.5) * std::log(x) - x + kHalfLog2Pi + stirling_correction(x);
      const double slope = std::log(x) - 0.5 / x - 1.0 / (12.0 * x * x);
      const double change = (lgam - log_largest) / slope;
      x -= change;
      if (std::fabs(change) < 1e-15 * x) break;
    }
    return GammaLimits{x, std::fmax(D1MACH(1), 1.0 / D1MACH(2))};
  }();
  return kLimits;
}

// Gamma(y) for y >= 12 from Stirling's formula with its correction,
// sqrt(2 pi) y^(y - 1/2) e^-y e^correction. The power is taken as the
// square of y^((y - 1/2)/2), which neither overflows nor, unlike
// e^((y - 1/2) ln y), loses (y ln y) ulps.
double gamma_large(double y) {
  const double half_power = std::pow(y, 0.5 * (y - 0.5));
  const double rest = half_power * std::exp(-y) *
                      (std::sqrt(2.0 * std::numbers::pi) * std::exp(stirling_correction(y)));
  return half_power * rest;
}

// Gamma(y) for 0 < y < 12 by the rational approximation and recurrence.
double gamma_moderate(double y) {
  const double original = y;
  int up = 0;
  double z;
  if (y < 1.0) {
    z = y;
    y += 1.0;
  } else {
    up = static_cast<int>(y) - 1;
    y -= up;
    z = y - 1.0;
  }
  double numerator = 0.0, denominator = 1.0;
  for (int i = 0; i < 8; ++i) {
    numerator = (numerator + kNumerator[i]) * z;
    denominator = denominator * z + kDenominator[i];
  }
  double result = numerator / denominator + 1.0;
  if (original < y) return result / original;
  for (int i = 0; i < up; ++i) {
    result *= y;
    y += 1.0;
  }
  return result;
}

}  // namespace

double DGAMMA(double x) {
  const GammaLimits& l = limits();
  const double largest = D1MACH(2);
  double y = x;
  bool negate = false, reflected = false;
  double reflection = 1.0;
  if (y <= 0.0) {
    // Gamma(x) = -pi / (x sin(pi x) Gamma(-x)) through Gamma(1 - x).
    y = -x;
    const double whole = std::trunc(y);
    const double fraction = y - whole;
    if (fraction == 0.0) {
      DERM1("DGAMMA", 1, 0, "POLE AT 0 AND NEG INTEGERS", "X", x, '.');
      return largest;
    }
    negate = std::fmod(whole, 2.0) != 0.0;
    reflection = -std::numbers::pi / std::sin(std::numbers::pi * fraction);
    reflected = true;
    y += 1.0;
  }
  double result;
  if (y < D1MACH(4)) {
    if (y < l.smallest) {
      DERM1("DGAMMA", 3, 0, "X TOO NEAR TO A SINGULARITY.VALUE WOULD OVERFLOW.", "X", x, '.');
      return largest;
    }
    result = 1.0 / y;
  } else if (y < 12.0) {
    result = gamma_moderate(y);
  } else {
    if (y > l.overflow) {
      DERM1("DGAMMA", 2, 0, "X SO LARGE VALUE WOULD OVERFLOW", "X", x, ',');
      DERV1("LIMIT", l.overflow, '.');
      return largest;
    }
    result = gamma_large(y);
  }
  if (negate) result = -result;
  if (reflected) result = reflection / result;
  if (!std::isfinite(result)) {
    if (reflected) {
      DERM1("DGAMMA", 3, 0, "X TOO NEAR TO A SINGULARITY.VALUE WOULD OVERFLOW.", "X", x, '.');
    } else {
      DERM1("DGAMMA", 2, 0, "X SO LARGE VALUE WOULD OVERFLOW", "X", x, ',');
      DERV1("LIMIT", l.overflow, '.');
    }
    return largest;
  }
  return result;
}

double DGAM1(double a) {
  // The overflow limit of Gamma(1 + a), set once.
  static const double kLimit = limits().overflow - 1.0;
  if (a < -0.5 || a > 1.5) {
    if (a > kLimit) return -1.0;
    return 1.0 / DGAMMA(a + 1.0) - 1.0;
  }
  // Rational approximations of ACM TOMS Algorithm 654 on -0.5 <= a <= 1.5.
  double t = a;
  const double d = a - 0.5;
  if (d > 0.0) t = d - 0.5;  // t = a - 1 for a > 1/2
  if (t == 0.0) return 0.0;
  if (t > 0.0) {
    constexpr double p[7] = {.577215664901533e+00,  -.409078193005776e+00, -.230975380857675e+00,
                             .597275330452234e-01,  .766968181649490e-02,  -.514889771323592e-02,
                             .589597428611429e-03};
    constexpr double q[5] = {.100000000000000e+01, .427569613095214e+00, .158451672430138e+00,
                             .261132021441447e-01, .423244297896961e-02};
    const double top = (((((p[6] * t + p[5]) * t + p[4]) * t + p[3]) * t + p[2]) * t + p[1]) * t + p[0];
    const double bottom = (((q[4] * t + q[3]) * t + q[2]) * t + q[1]) * t + q[0];
    const double w = top / bottom;
    return d > 0.0 ? t / a * ((w - 0.5) - 0.5) : a * w;
  }
  constexpr double r[9] = {-.422784335098468e+00, -.771330383816272e+00, -.244757765222226e+00,
                           .118378989872749e+00,  .930357293360349e-03,  -.118290993445146e-01,
                           .223047661158249e-02,  .266505979058923e-03,  -.132674909766242e-03};
  constexpr double s1 = .273076135303957e+00, s2 = .559398236957378e-01;
  const double top =
      (((((((r[8] * t + r[7]) * t + r[6]) * t + r[5]) * t + r[4]) * t + r[3]) * t + r[2]) * t + r[1]) * t + r[0];
  const double bottom = (s2 * t + s1) * t + 1.0;
  const double w = top / bottom;
  return d > 0.0 ? t * w / a : a * ((w + 0.5) + 0.5);
}

}  // namespace numeric
