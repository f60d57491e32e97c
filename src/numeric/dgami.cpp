/*
 * Computes the regularised incomplete gamma ratios P(a, x) and Q = 1 − P together with an error
 * estimate. DGAMI reads the shared settings, filling defaults on first use, checks its arguments
 * and hands tolerances to compute. compute picks erf forms at a = 0.5, Temme's expansion for large
 * a, finite sums for whole or half-integer a, a series for P or a continued fraction for Q, and a
 * Taylor form for small a and x. The returned error times the error factor is judged against
 * relative or absolute bounds to set status.
 */
#include "numeric/dgami.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "numeric/d1mach.h"
#include "numeric/derf.h"
#include "numeric/dgamma.h"
#include "numeric/drlog.h"
#include "numeric/dxparg.h"
#include "numeric/ermsg.h"

namespace numeric {
namespace {

#include "numeric/temme_coefficients.inc"

// Accuracy settings of DGAMI (DGAMTL) and the error estimate of its last
// result (-1 before the first call).
struct GammaSettings {
  bool set = false;
  double p_tolerance = 0.0, q_tolerance = 0.0, error_factor = 0.0;
  int message_offset = 0;
  double accuracy_floor = 0.0;  // lower bound of the working tolerance
  double fraction_floor = 0.0;  // lower bound of the continued fraction's tolerance
  double error_estimate = -1.0;
};

GammaSettings& settings() {
  static GammaSettings kSettings;
  return kSettings;
}

// Switch between the Taylor series of C_k in eta and its closed form in
// 1/eta and 1/mu; the series converges for |eta| < 2 sqrt(pi).
constexpr double kTaylorLimit = 0.8;

double temme_sum(double eta, double mu, double inverse_a, int k_max) {
  double sum = 0.0;
  // Builds Σ C_k(eta)·a^−k: each C_k is evaluated by Horner in eta over its Taylor coefficients,
  // then the k terms are combined by Horner in 1/a from k_max down.
  if (std::fabs(eta) <= kTaylorLimit) {
    for (int k = k_max; k >= 0; --k) {
      double c = 0.0;
      for (int n = kTemmeTaylorOrder; n >= 0; --n) c = c * eta + kTemmeTaylor[k][n];
      sum = sum * inverse_a + c;
    }
    return sum;
  }
  const double inverse_mu = 1.0 / mu;
  const double inverse_eta_squared = 1.0 / (eta * eta);
  double eta_power = 1.0 / eta;  // eta^-(2k+1)
  double a_power = 1.0;          // a^-k
  for (int k = 0; k <= k_max; ++k) {
    double c = 0.0;
    // Horner from j = 2k+1 down leaves kTemmeInverseMu[k][j−1] multiplying mu^−j for j = 1..2k+1.
    for (int j = 2 * k + 1; j >= 1; --j) c = (c + kTemmeInverseMu[k][j - 1]) * inverse_mu;
    sum += (kTemmeEtaPower[k] * eta_power + c) * a_power;
    eta_power *= inverse_eta_squared;
    a_power *= inverse_a;
  }
  return sum;
}

struct Ratios {
  double p, q;
  double error;  // estimate of the absolute error, in units of the error factor
};

Ratios from_p(double p, double error) { return {p, (0.5 - p) + 0.5, error}; }
Ratios from_q(double q, double error) { return {(0.5 - q) + 0.5, q, error}; }

// P = r/a (1 + sum x^n / ((a+1)...(a+n))), smallest terms added first.
Ratios p_series(double a, double x, double r, double tolerance) {
  std::vector<double> terms;
  double term = 1.0, denominator = a;
  do {
    denominator += 1.0;
    term *= x / denominator;
    terms.push_back(term);
  } while (term > 0.5 * tolerance && terms.size() < 100000);
  double sum = 0.0;
  for (auto t = terms.rbegin(); t != terms.rend(); ++t) sum += *t;
  const double p = r / a * (sum + 1.0);
  return from_p(p, (1.0 + std::fabs(a * std::log(x) - x) + terms.size()) * p);
}

// Q = r * (continued fraction of Legendre), evaluated as in ACM TOMS 654.
Ratios q_fraction(double a, double x, double r, double tolerance) {
  // The convergent a2n/b2n starts at 1/(x + 1 − a); each pass advances two steps, with previous
  // holding the odd one.
  double a2nm1 = 1.0, a2n = 1.0, b2nm1 = x, b2n = x + (1.0 - a), c = 1.0;
  double previous = 0.0, value = a2n / b2n;
  int iterations = 0;
  do {
    a2nm1 = x * a2n + c * a2nm1;
    b2nm1 = x * b2n + c * b2nm1;
    previous = a2nm1 / b2nm1;
    c += 1.0;
    const double c_minus_a = c - a;
    a2n = a2nm1 + c_minus_a * a2n;
    b2n = b2nm1 + c_minus_a * b2n;
    value = a2n / b2n;
    // Rescale to keep the convergents finite.
    if (std::fabs(b2n) > 1e100) {
      a2nm1 /= b2n;
      b2nm1 /= b2n;
      a2n /= b2n;
      b2n = 1.0;
    }
  } while (std::fabs(value - previous) >= tolerance * value && ++iterations < 100000);
  const double q = r * value;
  // The relative change left at exit, in units of D1MACH(4), is added to the error multiplier, so
  // a loop stopped by the 100000 cap reports a larger error.
  const double unconverged = std::fabs(value - previous) / (D1MACH(4) * value);
  return from_q(q, (1.0 + std::fabs(a * std::log(x) - x) + iterations + unconverged) * q);
}

// Finite sums for Q when a <= x and 2a is an integer: e^-x sum x^n/n! for
// whole a, erfc(sqrt x) + e^-x/sqrt(pi x) sum x^n/((1/2)(3/2)...) for half a.
Ratios q_finite_sum(double a, double x) {
  // Example: a = 2, x = 3 starts the sum at e^−3 and one pass adds 3e^−3, so Q = 4e^−3 ≈ 0.199.
  // For a = 1.5 the seed e^−x/√(πx) is not added itself; one pass with c = 0.5 adds 2√(x/π)·e^−x.
  const int last = static_cast<int>(a);
  const double root = std::sqrt(x);
  double sum, term, c;
  int n;
  if (a == static_cast<double>(last)) {
    sum = term = std::exp(-x);
    n = 1;
    c = 0.0;
  } else {
    // erfc(sqrt x) = e^-x * (e^x erfc(sqrt x)): the exponential of the
    // exact x rather than of the rounded square of sqrt x.
    sum = std::exp(-x) * DERFCE(root);
    term = std::exp(-x) / (std::sqrt(std::numbers::pi) * root);
    n = 0;
    c = -0.5;
  }
  while (n != last) {
    ++n;
    c += 1.0;
    term = x * term / c;
    sum += term;
  }
  return from_q(sum, (1.0 + x + n) * sum);
}

Ratios compute(double a, double x, double tolerance, bool long_set, double fraction_tolerance) {
  const double eps = D1MACH(4);
  // At a = 0.5, P = erf √x and Q = erfc √x. Below x = 0.25 P is formed first; otherwise Q is
  // formed through DERFCE.
  if (a == 0.5) {
    const double root = std::sqrt(x);
    const double error = std::exp(-x) * root / std::sqrt(std::numbers::pi);
    if (x < 0.25) return from_p(DERF(root), error);
    return from_q(std::exp(-x) * DERFCE(root), error);
  }
  if (a >= 1.0) {
    if (x == 0.0) return {0.0, 1.0, 0.0};
    // Tolerances below 1e−17 raise both limits and switch to the longer Temme sum DGR29.
    const double temme_start = long_set ? 50.0 : 30.0;
    const double sum_limit = long_set ? 68.0 : 45.0;
    if (a >= temme_start) {
      const double lambda = x / a;
      if (lambda == 0.0) return {0.0, 1.0, 0.0};
      const double y = lambda > 0.5 ? DRLOG1(lambda - 1.0) : DRLOG(lambda);
      // Here a·y ≥ 700, so e^−ay would fall below e^−700, and the ratios are taken as exactly 0
      // and 1.
      if (y >= 700.0 / a) return x < a ? Ratios{0.0, 1.0, 0.0} : Ratios{1.0, 0.0, 0.0};
      const double mu = lambda - 1.0;
      const double eta = std::copysign(std::sqrt(2.0 * y), mu);
      const double sum = long_set ? DGR29(eta, mu, 1.0 / a) : DGR17(eta, mu, 1.0 / a);
      const double c = std::exp(-a * y);
      // With c = e^−ay, c·DERFCE(√(ay)) is erfc √(ay) without forming e^ay. The Temme correction
      // is subtracted for P below lambda = 1 and added for Q otherwise.
      const double half_erfc = 0.5 * c * DERFCE(std::sqrt(a * y));
      const double correction = c * sum / std::sqrt(2.0 * std::numbers::pi * a);
      if (lambda < 1.0) {
        const double p = half_erfc - correction;
        return from_p(p, (1.0 + a * y) * p);
      }
      const double q = half_erfc + correction;
      return from_q(q, (1.0 + a * y) * q);
    }
    if (a <= x && x < sum_limit && a + a == std::trunc(a + a)) return q_finite_sum(a, x);
    const double r = DRCOMP(a, x);
    if (r == 0.0) return x <= a ? Ratios{0.0, 1.0, 0.0} : Ratios{1.0, 0.0, 0.0};
    // Example: a = 1, x = 2 takes the series because the limit is ln 10 ≈ 2.30; a = 3, x = 10 is
    // taken earlier by the finite sum.
    if (x <= std::max(a, std::numbers::ln10)) return p_series(a, x, r, tolerance);
    return q_fraction(a, x, r, fraction_tolerance);
  }
  // 0 <= a < 1.
  if (x == 0.0) return {0.0, 1.0, 0.0};
  if (a == 0.0) return {1.0, 0.0, 0.0};
  if (x < 1.1) {
    // Taylor series for P(a, x)/x^a.
    double an = 3.0, c = x, sum = x / (a + 3.0);
    const double stop = 3.0 * tolerance / (a + 1.0);
    double term;
    do {
      an += 1.0;
      c = -c * (x / an);
      term = c / (a + an);
      sum += term;
    } while (std::fabs(term) > stop);
    const double j = a * x * ((sum / 6.0 - 0.5 / (a + 2.0)) * x + 1.0 / (a + 1.0));
    const double z = a * std::log(x);
    const double h = DGAM1(a);
    const double g = h + 1.0;
    const bool q_directly = (x >= 0.25) ? (a < x / 2.59) : (z > -0.13394);
    if (q_directly) {
      const double l = DREXP(z);
      const double q = ((l + 0.5 + 0.5) * j - l) * g - h;
      if (q < 0.0) return {1.0, 0.0, eps};
      return from_q(q, (1.0 + an) * std::max(q, eps));
    }
    const double p = std::pow(x, a) * g * ((0.5 - j) + 0.5);
    return from_p(p, (1.0 + std::fabs(z) + an) * p);
  }
  const double r = DRCOMP(a, x);
  if (r == 0.0) return {1.0, 0.0, 0.0};
  return q_fraction(a, x, r, fraction_tolerance);
}

}  // namespace

// A zero tolerance becomes 4·D1MACH(4) and a negative error factor becomes D1MACH(4). An explicit
// call resets both floors to 0, so only the implicit first call from DGAMI leaves them set.
void DGAMTL(double p_tolerance, double q_tolerance, double error_factor, int message_offset) {
  const double eps = D1MACH(4);
  GammaSettings& s = settings();
  s.set = true;
  s.p_tolerance = p_tolerance == 0.0 ? 4.0 * eps : p_tolerance;
  s.q_tolerance = q_tolerance == 0.0 ? 4.0 * eps : q_tolerance;
  s.error_factor = error_factor >= 0.0 ? error_factor : eps;
  s.message_offset = message_offset;
  s.accuracy_floor = 0.0;
  s.fraction_floor = 0.0;
}

void DGAMI(double a, double x, double& p, double& q, int& status) {
  GammaSettings& s = settings();
  if (!s.set) {
    // Fills the defaults, then the floors: the working tolerance is at least max(1e−30, D1MACH(4))
    // and the fraction tolerance at least 8·D1MACH(4).
    DGAMTL(0.0, 0.0, -1.0, 0);
    s.accuracy_floor = std::max(1e-30, D1MACH(4));
    s.fraction_floor = 8.0 * D1MACH(4);
  }
  const int level = 2 + s.message_offset;
  if (a < 0.0 || x < 0.0) {
    ERMSG("DGAMI", 4, level, "One of A or X is negative", ',');
    DERV1("A", a, ',');
    DERV1("X", x, '.');
    p = q = 0.0;
    status = 4;
    return;
  }
  if (a == 0.0 && x == 0.0) {
    ERMSG("DGAMI", 3, level, "A and X are both zero", '.');
    p = q = 0.0;
    status = 3;
    return;
  }
  // With defaults and D1MACH(4) = 2^−52, the tolerance is about 8.9e−16, so the short Temme set is
  // used and the fraction tolerance is about 3.6e−15.
  const double tolerance =
      std::max(std::min(std::fabs(s.p_tolerance), std::fabs(s.q_tolerance)), s.accuracy_floor);
  const bool long_set = tolerance < 1e-17;
  const double fraction_tolerance = std::max(4.0 * tolerance, s.fraction_floor);
  const Ratios r = compute(a, x, tolerance, long_set, fraction_tolerance);
  p = r.p;
  q = r.q;
  s.error_estimate = r.error * s.error_factor;
  // A positive tolerance is relative and a negative one absolute: p_tolerance 1e−8 allows 1e−8·p,
  // while −1e−8 allows 1e−8 outright. Status 2 flags an estimate above either bound.
  const double p_bound = s.p_tolerance > 0.0 ? s.p_tolerance * p : -s.p_tolerance;
  const double q_bound = s.q_tolerance > 0.0 ? s.q_tolerance * q : -s.q_tolerance;
  status = (s.error_estimate <= p_bound && s.error_estimate <= q_bound) ? 0 : 2;
}

// For a < 20, x^a and e^−x are formed separately when both are normal, else through one
// exponential; a result below the DXPARG(1) limit gives 0. For a ≥ 20 it is √(a/2π)·exp(t), with
// DPDEL's Stirling correction in t.
double DRCOMP(double a, double x) {
  if (x == 0.0) return 0.0;
  if (a < 20.0) {
    // x^a and e^-x separately when both are normal numbers: each is then
    // good to an ulp, where e^(a ln x - x) would lose |a ln x - x| ulps.
    const double power = std::pow(x, a), decay = std::exp(-x);
    double factor;
    if (power >= DBL_MIN && power <= DBL_MAX && decay >= DBL_MIN) {
      factor = power * decay;
    } else {
      const double t = a * std::log(x) - x;
      if (t < DXPARG(1)) return 0.0;
      factor = std::exp(t);
    }
    if (a < 1.0) return a * factor * (1.0 + DGAM1(a));
    return factor / std::tgamma(a);
  }
  const double lambda = x / a;
  if (lambda == 0.0) return 0.0;
  const double t = -(DPDEL(a) + a * DRLOG(lambda));
  if (t < DXPARG(1)) return 0.0;
  return std::sqrt(a / (2.0 * std::numbers::pi)) * std::exp(t);
}

// Example: a = 10 gives t = 0.01 and sum ≈ 1/12 − 0.01/360 ≈ 0.0833056, returned as 0.00833056.
double DPDEL(double a) {
  // Stirling's series B_2n / (2n (2n - 1) a^(2n-1)), n = 1..7.
  constexpr double c[7] = {1.0 / 12.0,    -1.0 / 360.0,           1.0 / 1260.0, -1.0 / 1680.0,
                           1.0 / 1188.0, -691.0 / 360360.0, 1.0 / 156.0};
  const double t = 1.0 / (a * a);
  double sum = c[6];
  for (int i = 5; i >= 0; --i) sum = sum * t + c[i];
  return sum / a;
}

double DGR17(double eta, double mu, double inverse_a) { return temme_sum(eta, mu, inverse_a, 10); }

double DGR29(double eta, double mu, double inverse_a) {
  return temme_sum(eta, mu, inverse_a, kTemmeMaxK);
}

}  // namespace numeric
