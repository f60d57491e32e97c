/*
 * Computes the incomplete beta ratio I_x(a, b) and its complement in single precision. BETRAT
 * checks the arguments, settles the trivial ends, then picks one method per call: power series, a
 * continued fraction, asymptotic expansions, or bup followed by a series or bgrat. It may work on
 * the mirrored problem (b, a, y, x) and swap the two results at the end. Each method yields one of
 * the pair, and the other is formed as 0.5 + (0.5 - value). The methods share log-gamma pieces
 * (gamln1, algdiv, bcorr, betaln, gsumln) and the prefactor x^a y^b / B(a, b) from brcomp or
 * brcmp1, which applies e^mu through esum.
 */
#include "numeric/betrat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numeric/d1mach.h"
#include "numeric/derf.h"
#include "numeric/dgami.h"
#include "numeric/dgamma.h"
#include "numeric/dpsi.h"
#include "numeric/drlog.h"
#include "numeric/dxparg.h"

namespace numeric {
namespace {

// The sub-methods of ACM TOMS Algorithm 708, all in single precision.

// 1/Gamma(1 + a) - 1, -0.5 <= a <= 1.5.
float gam1(float a) { return static_cast<float>(DGAM1(a)); }

// ln Gamma(a) for a > 0.
float gamln(float a) { return std::lgamma(a); }

}  // namespace

namespace betrat_parts {

// ln Gamma(1 + a) for -0.2 <= a <= 1.25.
float gamln1(float a) {
  // The range is split at 0.6 with one rational approximation on each side. The low side returns
  // -a times a ratio; the high side shifts to x = a - 1 and returns x times a ratio. Both results
  // are therefore exactly 0 at a = 0 and a = 1, where ln Gamma(1) = ln Gamma(2) = 0.
  if (a < 0.6f) {
    constexpr float p0 = .577215664901533f, p1 = .844203922187225f, p2 = -.168860593646662f,
                    p3 = -.780427615533591f, p4 = -.402055799310489f, p5 = -.0673562214325671f,
                    p6 = -.00271935708322958f;
    constexpr float q1 = 2.88743195473681f, q2 = 3.12755088914843f, q3 = 1.56875193295039f,
                    q4 = .361951990101499f, q5 = .0325038868253937f, q6 = 6.67465618796164e-4f;
    const float w = ((((((p6 * a + p5) * a + p4) * a + p3) * a + p2) * a + p1) * a + p0) /
                    ((((((q6 * a + q5) * a + q4) * a + q3) * a + q2) * a + q1) * a + 1.0f);
    return -a * w;
  }
  constexpr float r0 = .422784335098467f, r1 = .848044614534529f, r2 = .565221050691933f,
                  r3 = .156513060486551f, r4 = .017050248402265f, r5 = 4.97958207639485e-4f;
  constexpr float s1 = 1.24313399877507f, s2 = .548042109832463f, s3 = .10155218743983f,
                  s4 = .00713309612391f, s5 = 1.16165475989616e-4f;
  const float x = (a - 0.5f) - 0.5f;
  const float w = (((((r5 * x + r4) * x + r3) * x + r2) * x + r1) * x + r0) /
                  (((((s5 * x + s4) * x + s3) * x + s2) * x + s1) * x + 1.0f);
  return x * w;
}

// Stirling-series coefficients of del(x) = ln Gamma(x) - (x - 1/2) ln x + x - ln sqrt(2 pi).
constexpr float c0 = .0833333333333333f, c1 = -.00277777777760991f, c2 = 7.9365066682539e-4f,
                c3 = -5.9520293135187e-4f, c4 = 8.37308034031215e-4f, c5 = -.00165322962780713f;

// del(b) - del(a + b) scaled as in the published algorithm: the sum of the
// series with s_n = (1 - x^n)/(1 - x).
float del_difference(float b, float c, float x) {
  // s3 through s11 are the partial sums 1 + x + ... + x^(n-1), built as s_(k+2) = 1 + x + x^2 s_k.
  // For example, x = 0.5 gives s3 = 1.75 and s5 = 1.9375.
  const float x2 = x * x;
  const float s3 = x + x2 + 1.0f;
  const float s5 = x + x2 * s3 + 1.0f;
  const float s7 = x + x2 * s5 + 1.0f;
  const float s9 = x + x2 * s7 + 1.0f;
  const float s11 = x + x2 * s9 + 1.0f;
  const float t = 1.0f / (b * b);
  const float w = ((((c5 * s11 * t + c4 * s9) * t + c3 * s7) * t + c2 * s5) * t + c1 * s3) * t + c0;
  return w * (c / b);
}

// ln(Gamma(b) / Gamma(a + b)) for b >= 8.
float algdiv(float a, float b) {
  float h, c, x, d;
  // With h the smaller argument over the larger, this branch fixes c and x for del_difference and
  // d, the coefficient of SLNREL(a/b), for whichever of a and b is larger.
  if (a > b) {
    h = b / a;
    c = 1.0f / (h + 1.0f);
    x = h / (h + 1.0f);
    d = a + (b - 0.5f);
  } else {
    h = a / b;
    c = h / (h + 1.0f);
    x = 1.0f / (h + 1.0f);
    d = b + (a - 0.5f);
  }
  const float w = del_difference(b, c, x);
  const float u = d * SLNREL(a / b);
  const float v = a * (std::log(b) - 1.0f);
  // Of u and v, the smaller is subtracted first, in either branch.
  return u > v ? (w - v) - u : (w - u) - v;
}

// del(a) + del(b) - del(a + b) for a, b >= 8.
float bcorr(float a0, float b0) {
  // The result is symmetric in its arguments, so they are sorted. The smaller one's Stirling
  // series uses t = 1/a^2, and the rest comes through del_difference with b the larger.
  const float a = std::min(a0, b0), b = std::max(a0, b0);
  const float h = a / b;
  const float c = h / (h + 1.0f);
  const float x = 1.0f / (h + 1.0f);
  const float w = del_difference(b, c, x);
  const float t = 1.0f / (a * a);
  return (((((c5 * t + c4) * t + c3) * t + c2) * t + c1) * t + c0) / a + w;
}

// ln Gamma(a + b) for 1 <= a, b <= 2.
float gsumln(float a, float b) {
  // x = a + b - 2 lies in [0, 2], and each branch keeps gamln1's argument in its range. x <= 0.25
  // gives gamln1(x + 1) = ln Gamma(x + 2) with argument in [1, 1.25]. The last branch uses Gamma(x
  // + 2) = x (x + 1) Gamma(1 + (x - 1)) with x - 1 in (0.25, 1].
  const float x = a + b - 2.0f;
  if (x <= 0.25f) return gamln1(x + 1.0f);
  if (x <= 1.25f) return gamln1(x) + SLNREL(x);
  return gamln1(x - 1.0f) + std::log(x * (x + 1.0f));
}

// ln B(a0, b0).
float betaln(float a0, float b0) {
  const float e = 0.5f * std::log(2.0f * std::numbers::pi_v<float>);  // ln sqrt(2 pi)
  float a = std::min(a0, b0), b = std::max(a0, b0);
  // When both arguments are at least 8, the Stirling form is used: -0.5 ln b + ln sqrt(2 pi) +
  // bcorr - u - v, with the smaller of u and v subtracted first.
  if (a >= 8.0f) {
    const float w = bcorr(a, b);
    const float h = a / b;
    const float c = h / (h + 1.0f);
    const float u = -(a - 0.5f) * std::log(c);
    const float v = b * SLNREL(h);
    return u > v ? (((-0.5f * std::log(b) + e) + w) - v) - u : (((-0.5f * std::log(b) + e) + w) - u) - v;
  }
  // For a < 1, algdiv supplies ln(Gamma(b)/Gamma(a + b)) when b >= 8; otherwise three log-gammas
  // are combined.
  if (a < 1.0f) {
    if (b >= 8.0f) return gamln(a) + algdiv(a, b);
    return gamln(a) + (gamln(b) - gamln(a + b));
  }
  float w = 0.0f;
  // For 1 <= a <= 2, both in [1, 2] lets gsumln give ln Gamma(a + b), and b >= 8 uses algdiv. When
  // 2 < b < 8, control falls through to the reduction of b with w = 0.
  if (a <= 2.0f) {
    if (b <= 2.0f) return gamln(a) + gamln(b) - gsumln(a, b);
    if (b >= 8.0f) return gamln(a) + algdiv(a, b);
  } else if (b > 1000.0f) {
    // Reduction of a when b is large.
    const int n = static_cast<int>(a - 1.0f);
    // With n = floor(a - 1), the steps bring a into [1, 2) and gather each factor divided by b.
    // For example, a = 3.5 gives n = 2, a = 1.5, w = 2.5/(1 + 2.5/b) * 1.5/(1 + 1.5/b). The b^n
    // taken out is restored by -n ln b.
    w = 1.0f;
    for (int i = 0; i < n; ++i) {
      a -= 1.0f;
      w *= a / (1.0f + a / b);
    }
    return (std::log(w) - static_cast<float>(n) * std::log(b)) + (gamln(a) + algdiv(a, b));
  } else {
    // Reduction of a when b <= 1000.
    const int n = static_cast<int>(a - 1.0f);
    // Each factor h/(1 + h) equals a/(a + b), so no power of b is left over. w ends as a
    // logarithm, and b < 8 continues to the b reduction.
    w = 1.0f;
    for (int i = 0; i < n; ++i) {
      a -= 1.0f;
      const float h = a / b;
      w *= h / (1.0f + h);
    }
    w = std::log(w);
    if (b >= 8.0f) return w + gamln(a) + algdiv(a, b);
  }
  // Reduction of b when b < 8.
  const int n = static_cast<int>(b - 1.0f);
  // b is brought into [1, 2) the same way, so gsumln gets both arguments in [1, 2]. For example, b
  // = 5 gives n = 4, z = 4/(a+4) * 3/(a+3) * 2/(a+2) * 1/(a+1), and b = 1.
  float z = 1.0f;
  for (int i = 0; i < n; ++i) {
    b -= 1.0f;
    z *= b / (a + b);
  }
  return w + std::log(z) + (gamln(a) + (gamln(b) - gsumln(a, b)));
}

}  // namespace betrat_parts

namespace {

using betrat_parts::algdiv;
using betrat_parts::bcorr;
using betrat_parts::betaln;
using betrat_parts::gamln1;

// e^(mu + x) without needless overflow or underflow.
float esum(int mu, float x) {
  // A single exp(mu + x) is taken only when mu and x do not share a sign and the sum keeps x's
  // sign or is 0; every other case multiplies exp(mu) by exp(x). For example, mu = -3, x = 5 gives
  // exp(2), while mu = 3, x = 5 gives exp(3) * exp(5).
  if (x > 0.0f) {
    if (mu > 0) return std::exp(static_cast<float>(mu)) * std::exp(x);
    const float w = static_cast<float>(mu) + x;
    if (w < 0.0f) return std::exp(static_cast<float>(mu)) * std::exp(x);
    return std::exp(w);
  }
  if (mu < 0) return std::exp(static_cast<float>(mu)) * std::exp(x);
  const float w = static_cast<float>(mu) + x;
  if (w > 0.0f) return std::exp(static_cast<float>(mu)) * std::exp(x);
  return std::exp(w);
}

// The logarithms of x and y = 1 - x, each from the more accurate argument.
void log_pair(float x, float y, float& lnx, float& lny) {
  // The split at 0.375 decides which of x and y is passed, negated, to SLNREL: x when x <= 0.375,
  // y when y <= 0.375. In between, both logarithms are taken directly.
  if (x <= 0.375f) {
    lnx = std::log(x);
    lny = SLNREL(-x);
  } else if (y > 0.375f) {
    lnx = std::log(x);
    lny = std::log(y);
  } else {
    lnx = SLNREL(-y);
    lny = std::log(y);
  }
}

// Factors shared by brcomp and brcmp1 for a, b >= 8: with lambda the shift
// of x from a/(a + b), returns -(a u + b v) and sets the prefactor
// sqrt(b x0 / (2 pi)) exp(-bcorr(a, b)).
float large_exponent(float a, float b, float x, float y, float& prefactor) {
  constexpr float inverse_root_2pi = std::numbers::inv_sqrtpi_v<float> / std::numbers::sqrt2_v<float>;
  float h, x0, y0, lambda;
  // x0 = a/(a + b) and y0 = b/(a + b) are formed from h, the smaller argument over the larger.
  // Given y = 1 - x, the two expressions for lambda are the same value a - (a + b) x.
  if (a > b) {
    h = b / a;
    x0 = 1.0f / (h + 1.0f);
    y0 = h / (h + 1.0f);
    lambda = (a + b) * y - b;
  } else {
    h = a / b;
    x0 = h / (h + 1.0f);
    y0 = 1.0f / (h + 1.0f);
    lambda = a - (a + b) * x;
  }
  float e = -lambda / a;
  // With e = -lambda/a, x/x0 equals 1 + e, so the direct branch forms e - ln(1 + e). For |e| <=
  // 0.6, SRLOG1(e) is used instead. v repeats this for y with e = lambda/b.
  const float u = std::fabs(e) > 0.6f ? e - std::log(x / x0) : SRLOG1(e);
  e = lambda / b;
  const float v = std::fabs(e) > 0.6f ? e - std::log(y / y0) : SRLOG1(e);
  prefactor = inverse_root_2pi * std::sqrt(b * x0) * std::exp(-bcorr(a, b));
  return -(a * u + b * v);
}

// The factor x^a y^b / B(a, b) for a, b < 8 with min(a, b) < 1, times
// e^z where z = a ln x + b ln y is passed in (through `exponential`).
template <typename Exponential>
float small_parameter_factor(float a, float b, float z, Exponential exponential) {
  // exp(-(gamln1(a0) + algdiv(a0, b0))) is Gamma(a0 + b0)/(Gamma(1 + a0) Gamma(b0)), and the
  // factor a0 turns Gamma(1 + a0) into Gamma(a0), giving 1/B. Passing the whole exponent to
  // `exponential` lets esum fold in e^mu.
  const float a0 = std::min(a, b);
  float b0 = std::max(a, b);
  if (b0 >= 8.0f) return a0 * exponential(z - (gamln1(a0) + algdiv(a0, b0)));
  // Since 1 + gam1(s) = 1/Gamma(1 + s), c is Gamma(1 + a + b)/(Gamma(1 + a) Gamma(1 + b)). The
  // shift for a + b > 1 keeps gam1's argument within [-0.5, 1.5], and both forms give t =
  // 1/Gamma(1 + a + b). The factor a0/(1 + a0/b0) then turns c into 1/B(a, b).
  if (b0 <= 1.0f) {
    const float ez = exponential(z);
    if (ez == 0.0f) return 0.0f;
    const float apb = a + b;
    const float t = apb > 1.0f ? (1.0f + gam1(apb - 1.0f)) / apb : 1.0f + gam1(apb);
    const float c = (1.0f + gam1(a)) * (1.0f + gam1(b)) / t;
    return ez * (a0 * c) / (1.0f + a0 / b0);
  }
  // 1 < b0 < 8.
  float u = gamln1(a0);
  // b0 is stepped down n = floor(b0 - 1) times, with each ratio b0/(a0 + b0) logged into u, then
  // once more so that it lies in [0, 1). For example, a0 = 0.5, b0 = 3.5 gives c = (2.5/3)(1.5/2)
  // and a final b0 = 0.5.
  const int n = static_cast<int>(b0 - 1.0f);
  if (n >= 1) {
    float c = 1.0f;
    for (int i = 0; i < n; ++i) {
      b0 -= 1.0f;
      c *= b0 / (a0 + b0);
    }
    u += std::log(c);
  }
  b0 -= 1.0f;
  const float apb = a0 + b0;
  // As above, t is 1/Gamma(1 + a0 + b0) in either branch.
  const float t = apb > 1.0f ? (1.0f + gam1(apb - 1.0f)) / apb : 1.0f + gam1(apb);
  return a0 * exponential(z - u) * (1.0f + gam1(b0)) / t;
}

// x^a y^b / B(a, b).
float brcomp(float a, float b, float x, float y) {
  // A zero x or y returns 0 before any logarithm is taken.
  if (x == 0.0f || y == 0.0f) return 0.0f;
  // The method depends on min(a, b): at least 8 uses the Stirling prefactor and exponent, at least
  // 1 subtracts betaln from a ln x + b ln y, and below 1 small_parameter_factor builds 1/B from
  // gamma pieces.
  if (std::min(a, b) >= 8.0f) {
    float prefactor;
    const float z = large_exponent(a, b, x, y, prefactor);
    return prefactor * std::exp(z);
  }
  float lnx, lny;
  log_pair(x, y, lnx, lny);
  const float z = a * lnx + b * lny;
  if (std::min(a, b) >= 1.0f) return std::exp(z - betaln(a, b));
  return small_parameter_factor(a, b, z, [](float v) { return std::exp(v); });
}

// e^mu x^a y^b / B(a, b).
float brcmp1(int mu, float a, float b, float x, float y) {
  // This follows the same three regimes as brcomp, but every final exponential goes through
  // esum(mu, .), so the factor e^mu is applied inside the exponential step.
  if (std::min(a, b) >= 8.0f) {
    float prefactor;
    const float z = large_exponent(a, b, x, y, prefactor);
    return prefactor * esum(mu, z);
  }
  float lnx, lny;
  log_pair(x, y, lnx, lny);
  const float z = a * lnx + b * lny;
  if (std::min(a, b) >= 1.0f) return esum(mu, z - betaln(a, b));
  return small_parameter_factor(a, b, z, [mu](float v) { return esum(mu, v); });
}

// I_x(a, b) for b < min(eps, eps a) and x <= 0.5.
float fpser(float a, float b, float x, float eps) {
  float result = 1.0f;
  // When a is below 1e-3 eps, x^a is taken as 1. Otherwise, an a ln x below SXPARG(1) returns 0.
  if (a > 1e-3f * eps) {
    const float t = a * std::log(x);
    if (t < SXPARG(1)) return 0.0f;
    result = std::exp(t);
  }
  result *= b / a;  // 1/B(a, b) = b here
  const float tol = eps / a;
  // s accumulates the sum over n >= 1 of x^n/(a + n). It stops once a term is within tol = eps/a,
  // because s enters the result multiplied by a.
  float an = a + 1.0f, t = x, s = t / an, c;
  do {
    an += 1.0f;
    t *= x;
    c = t / an;
    s += c;
  } while (std::fabs(c) > tol);
  return result * (1.0f + a * s);
}

// I_(1-x)(b, a) for a <= min(eps, eps b), b x <= 1 and x <= 0.5.
float apser(float a, float b, float x, float eps) {
  constexpr float euler = std::numbers::egamma_v<float>;
  const float bx = b * x;
  float t = x - bx;
  // Which form of c is used depends on whether b eps <= 0.02. tol scales with |c|, so the series
  // stops relative to that leading value.
  const float c = b * eps <= 2e-2f ? std::log(x) + static_cast<float>(DPSI(b)) + euler + t
                                   : std::log(bx) + euler + t;
  const float tol = 5.0f * eps * std::fabs(c);
  float j = 1.0f, s = 0.0f, aj;
  // Each step multiplies t by (x - bx/j), and term j is t/j. The result is -a (c + s).
  do {
    j += 1.0f;
    t *= x - bx / j;
    aj = t / j;
    s += aj;
  } while (std::fabs(aj) > tol);
  return -a * (c + s);
}

// Power series for I_x(a, b) when b <= 1 or b x <= 0.7.
float bpser(float a, float b, float x, float eps) {
  if (x == 0.0f) return 0.0f;
  float result;
  const float a0 = std::min(a, b);
  // result first holds x^a / (a B(a, b)), reached by one of three routes depending on min(a, b)
  // and max(a, b); the loop below then multiplies in 1 + a sum.
  if (a0 >= 1.0f) {
    result = std::exp(a * std::log(x) - betaln(a, b)) / a;
  } else {
    const float b0 = std::max(a, b);
    if (b0 <= 1.0f) {
      result = std::pow(x, a);
      if (result == 0.0f) return 0.0f;
      const float apb = a + b;
      const float z = apb > 1.0f ? (1.0f + gam1(apb - 1.0f)) / apb : 1.0f + gam1(apb);
      const float c = (1.0f + gam1(a)) * (1.0f + gam1(b)) / z;
      result *= c * (b / apb);
    } else {
      // x^a / (a B(a, b)) = (a0/a) x^a Gamma(a0 + b0) / (Gamma(1 + a0) Gamma(b0)).
      result = small_parameter_factor(a, b, a * std::log(x), [](float v) { return std::exp(v); }) / a;
    }
  }
  // The series is skipped when the prefactor is 0 or a is at most 0.1 eps.
  if (result == 0.0f || a <= 0.1f * eps) return result;
  float sum = 0.0f, n = 0.0f, c = 1.0f, w;
  const float tol = eps / a;
  do {
    n += 1.0f;
    // (0.5 - b/n + 0.5) is 1 - b/n, so c is the product of (1 - b/k) x for k <= n. An integer b
    // makes c zero at n = b: for example, b = 2 ends the loop at n = 2 with w = 0. The loop also
    // stops after 1e7 terms.
    c *= (0.5f - b / n + 0.5f) * x;
    w = c / (a + n);
    sum += w;
  } while (std::fabs(w) > tol && n < 1e7f);
  return result * (1.0f + a * sum);
}

// I_x(a, b) - I_x(a + n, b) for a positive integer n.
float bup(float a, float b, float x, float y, int n, float eps) {
  const float apb = a + b, ap1 = a + 1.0f;
  int mu = 0;
  float d = 1.0f;
  // The e^mu that brcmp1 folds into result and d = e^-mu as the first term of w cancel in result *
  // w. This applies only for n > 1, a >= 1 and a + b >= 1.1 (a + 1).
  if (n != 1 && a >= 1.0f && apb >= 1.1f * ap1) {
    mu = static_cast<int>(std::fabs(SXPARG(1)));
    const int k = static_cast<int>(SXPARG(0));
    if (k < mu) mu = k;
    d = std::exp(-static_cast<float>(mu));
  }
  const float result = brcmp1(mu, a, b, x, y) / a;
  if (n == 1 || result == 0.0f) return result;
  const int nm1 = n - 1;
  float w = d;
  // k: index of the largest term.
  int k = 0;
  // Term i is the previous one times (a + b + l)/(a + 1 + l) x with l = i - 1. With y = 1 - x,
  // that ratio exceeds 1 while i < r, so terms up to k are all added and the eps test applies only
  // after k. For example, a = 1, b = 5, x = y = 0.5 gives r = 3 and k = min(3, n - 1). For y <=
  // 1e-4, k is set to n - 1 and every term is added.
  if (b > 1.0f) {
    if (y > 1e-4f) {
      const float r = (b - 1.0f) * x / y - a;
      if (r >= 1.0f) k = r < static_cast<float>(nm1) ? static_cast<int>(r) : nm1;
    } else {
      k = nm1;
    }
  }
  for (int i = 1; i <= k; ++i) {
    const float l = static_cast<float>(i - 1);
    d = ((apb + l) / (ap1 + l)) * x * d;
    w += d;
  }
  for (int i = k + 1; i <= nm1; ++i) {
    const float l = static_cast<float>(i - 1);
    d = ((apb + l) / (ap1 + l)) * x * d;
    w += d;
    if (d <= eps * w) break;
  }
  return result * w;
}

// Continued fraction for I_x(a, b), a, b > 1, lambda = (a + b) y - b.
float bfrac(float a, float b, float x, float y, float lambda, float eps) {
  const float brc = brcomp(a, b, x, y);
  if (brc == 0.0f) return 0.0f;
  const float c = 1.0f + lambda, c0 = b / a, c1 = 1.0f + 1.0f / a, yp1 = y + 1.0f;
  float n = 0.0f, p = 1.0f, s = a + 1.0f, an = 0.0f, bn = 1.0f, anp1 = 1.0f, bnp1 = c / c1;
  float r = c1 / c;
  // The fraction's numerators (an, anp1) and denominators (bn, bnp1) run by a three-term
  // recurrence, and r is the current convergent. The loop ends when two successive convergents
  // agree within eps r, or after 10000 steps.
  for (int iteration = 0; iteration < 10000; ++iteration) {
    n += 1.0f;
    float t = n / a;
    const float w = n * (b - n) * x;
    float e = a / s;
    const float alpha = (p * (p + c0) * e * e) * (w * x);
    e = (1.0f + t) / (c1 + t + t);
    const float beta = n + w / s + e * (c + n * yp1);
    p = 1.0f + t;
    s += 2.0f;
    t = alpha * an + beta * anp1;
    an = anp1;
    anp1 = t;
    t = alpha * bn + beta * bnp1;
    bn = bnp1;
    bnp1 = t;
    const float r0 = r;
    r = anp1 / bnp1;
    if (std::fabs(r - r0) <= eps * r) break;
    // Dividing by bnp1 rescales both recurrences, which leaves anp1 = r and bnp1 = 1 for the next
    // step.
    an /= bnp1;
    bn /= bnp1;
    anp1 = r;
    bnp1 = 1.0f;
  }
  return brc * r;
}

// Adds I_x(a, b) to w by the asymptotic expansion for a >= 15, b <= 1.
void bgrat(float a, float b, float x, float y, float& w, float eps) {
  const float bm1 = (b - 0.5f) - 0.5f;
  // nu = a + (b - 1)/2 and z = -nu ln x, with ln x taken through SLNREL(-y) when y <= 0.375.
  const float nu = a + 0.5f * bm1;
  const float lnx = y > 0.375f ? std::log(x) : SLNREL(-y);
  const float z = -nu * lnx;
  // A zero b z leaves w unchanged.
  if (b * z == 0.0f) return;
  // r = e^-z z^b / Gamma(b).
  float r = b * (1.0f + gam1(b)) * std::exp(b * std::log(z));
  // x^a x^((b-1)/2) = x^nu = e^-z, which completes r.
  r *= std::exp(a * lnx) * std::exp(0.5f * bm1 * lnx);
  // algdiv(b, a) is ln(Gamma(a)/Gamma(a + b)), so u becomes r Gamma(a + b)/(Gamma(a) nu^b), the
  // factor that multiplies the sum. A zero u leaves w unchanged.
  float u = algdiv(b, a) + b * std::log(nu);
  u = r * std::exp(-u);
  if (u == 0.0f) return;
  double p_gamma = 0.0, q_gamma = 0.0;
  int gamma_status = 0;
  // Only q_gamma from DGAMI is used; it seeds j = q/r.
  DGAMI(b, z, p_gamma, q_gamma, gamma_status);
  const float q = static_cast<float>(q_gamma);
  const float v = 0.25f * (1.0f / nu) * (1.0f / nu);
  const float t2 = 0.25f * lnx * lnx;
  // l is the incoming w in units of u. The stop test |d_n j| <= eps (sum + l) therefore compares
  // each term's share u d_n j with the final w + u sum.
  const float l = w / u;
  float j = q / r, sum = j, t = 1.0f, cn = 1.0f, n2 = 0.0f;
  constexpr int kTerms = 30;
  float c[kTerms], d[kTerms];
  // At most 30 terms are added. cn runs through 1/3!, 1/5!, ..., so c[n-1] = 1/(2n+1)!, and each
  // d[n-1] is formed from bm1 cn plus a convolution of earlier c and d.
  for (int n = 1; n <= kTerms; ++n) {
    const float bp2n = b + n2;
    j = (bp2n * (bp2n + 1.0f) * j + (z + bp2n + 1.0f) * t) * v;
    n2 += 2.0f;
    t *= t2;
    cn /= n2 * (n2 + 1.0f);
    c[n - 1] = cn;
    float s = 0.0f;
    float coef = b - static_cast<float>(n);
    for (int i = 1; i <= n - 1; ++i) {
      s += coef * c[i - 1] * d[n - i - 1];
      coef += b;
    }
    d[n - 1] = bm1 * cn + s / static_cast<float>(n);
    const float dj = d[n - 1] * j;
    sum += dj;
    // A sum that falls to 0 or below returns without adding anything to w.
    if (sum <= 0.0f) return;
    if (std::fabs(dj) <= eps * (sum + l)) break;
  }
  w += u * sum;
}

// Asymptotic expansion of I_x(a, b) for large a and b, lambda = (a + b) y - b >= 0.
float basym(float a, float b, float lambda, float eps) {
  constexpr int kTerms = 20;                 // must be even
  constexpr float e0 = 2.0f * std::numbers::inv_sqrtpi_v<float>;  // 2/sqrt(pi)
  constexpr float e1 = 0.5f / std::numbers::sqrt2_v<float>;        // 2^(-3/2)
  float a0[kTerms + 1], b0[kTerms + 1], c[kTerms + 1], d[kTerms + 1];
  // t = e^-f, and a zero t gives 0 at once.
  const float f = a * SRLOG1(-lambda / a) + b * SRLOG1(lambda / b);
  const float t = std::exp(-f);
  if (t == 0.0f) return 0.0f;
  const float z0 = std::sqrt(f);
  // 0.5 z0 / 2^(-3/2) is sqrt(2) z0, so z = sqrt(2 f) and z2 = 2 f = z^2.
  const float z = 0.5f * (z0 / e1);
  const float z2 = f + f;
  float h, r0, r1, w0;
  // h is the smaller argument over the larger and r0 = 1/(1 + h). r1 is (b - a) over the larger
  // argument, and w0 = 1/sqrt(min(a, b) (1 + h)); w gains a factor of w0 per order.
  if (a < b) {
    h = a / b;
    r0 = 1.0f / (1.0f + h);
    r1 = (b - a) / b;
    w0 = 1.0f / std::sqrt(a * (1.0f + h));
  } else {
    h = b / a;
    r0 = 1.0f / (1.0f + h);
    r1 = (b - a) / a;
    w0 = 1.0f / std::sqrt(b * (1.0f + h));
  }
  a0[0] = (2.0f / 3.0f) * r1;
  c[0] = -0.5f * a0[0];
  d[0] = -c[0];
  float j0 = (0.5f / e0) * static_cast<float>(DERFCE(z0));
  float j1 = e1;
  float sum = j0 + d[0] * w0 * j1;
  float s = 1.0f, h2 = h * h, hn = 1.0f, w = w0, znm1 = z, zn = z2;
  // Each pass adds orders n and n + 1. It extends a0, converts it to b0 by the power recursion
  // with r = -(i + 1)/2, then forms c and d. j0 and j1 advance with znm1 and zn, each scaled by z2
  // per pass. The loop stops when both new terms together are within eps of sum.
  for (int n = 2; n <= kTerms; n += 2) {
    hn *= h2;
    a0[n - 1] = 2.0f * r0 * (1.0f + h * hn) / (n + 2.0f);
    const int np1 = n + 1;
    s += hn;
    a0[np1 - 1] = 2.0f * r1 * s / (n + 3.0f);
    for (int i = n; i <= np1; ++i) {
      const float r = -0.5f * (i + 1.0f);
      b0[0] = r * a0[0];
      for (int m = 2; m <= i; ++m) {
        float bsum = 0.0f;
        for (int jj = 1; jj <= m - 1; ++jj) {
          const int mmj = m - jj;
          bsum += (jj * r - mmj) * a0[jj - 1] * b0[mmj - 1];
        }
        b0[m - 1] = r * a0[m - 1] + bsum / m;
      }
      c[i - 1] = b0[i - 1] / (i + 1.0f);
      float dsum = 0.0f;
      for (int jj = 1; jj <= i - 1; ++jj) dsum += d[i - jj - 1] * c[jj - 1];
      d[i - 1] = -(dsum + c[i - 1]);
    }
    j0 = e1 * znm1 + (n - 1.0f) * j0;
    j1 = e1 * zn + n * j1;
    znm1 *= z2;
    zn *= z2;
    w *= w0;
    const float t0 = d[n - 1] * w * j0;
    w *= w0;
    const float t1 = d[np1 - 1] * w * j1;
    sum += t0 + t1;
    if (std::fabs(t0) + std::fabs(t1) <= eps * sum) break;
  }
  // The sum is scaled by e0 t e^(-bcorr(a, b)).
  return e0 * t * std::exp(-bcorr(a, b)) * sum;
}

}  // namespace

void BETRAT(double a_in, double b_in, double x_in, double y_in, double& w_out, double& w1_out,
            int& status) {
  const float a = static_cast<float>(a_in), b = static_cast<float>(b_in);
  const float x = static_cast<float>(x_in), y = static_cast<float>(y_in);
  // eps is R1MACH(4), with 1e-15 as its floor.
  const float eps = std::max(R1MACH(4), 1e-15f);
  if (a < 0.0f || b < 0.0f) { status = 1; return; }
  if (a == 0.0f && b == 0.0f) { status = 2; return; }
  if (x < 0.0f || x > 1.0f) { status = 3; return; }
  if (y < 0.0f || y > 1.0f) { status = 4; return; }
  // The test requires x + y to equal 1 within 3 eps, with the difference formed as ((x + y) - 0.5)
  // - 0.5.
  if (std::fabs(((x + y) - 0.5f) - 0.5f) > 3.0f * eps) { status = 5; return; }
  if (x == 0.0f && a == 0.0f) { status = 6; return; }
  if (y == 0.0f && b == 0.0f) { status = 7; return; }
  status = 0;
  float w = 0.0f, w1 = 0.0f;
  auto finish = [&](float value, float complement) {
    w_out = value;
    w1_out = complement;
  };
  // At the ends, x = 0 gives I = 0 and y = 0 gives 1. Otherwise, a = 0 gives 1 and b = 0 gives 0;
  // the status checks above exclude x = a = 0 and y = b = 0.
  if (x == 0.0f) return finish(0.0f, 1.0f);
  if (y == 0.0f) return finish(1.0f, 0.0f);
  if (a == 0.0f) return finish(1.0f, 0.0f);
  if (b == 0.0f) return finish(0.0f, 1.0f);
  // When both parameters are below 1e-3 eps, the ratio is b/(a + b): for example, a = b gives 0.5
  // for both outputs.
  if (std::max(a, b) < 1e-3f * eps) return finish(b / (a + b), a / (a + b));

  // Work on (a0, b0, x0, y0); `swapped` when that is (b, a, y, x).
  bool swapped = false;
  float a0 = a, b0 = b, x0 = x, y0 = y, lambda = 0.0f;
  auto swap = [&] {
    swapped = true;
    a0 = b;
    b0 = a;
    x0 = y;
    y0 = x;
  };
  enum class Method { kFpser, kApser, kBpser, kBpserComplement, kBfrac, kBupBgrat, kBgrat, kBupBpser, kBasym };
  Method method;
  int n = 0;
  // With min(a, b) <= 1, the swap makes x0 <= 0.5, and the method is chosen by how small a0, b0,
  // x0 and b0 x0 are.
  if (std::min(a, b) <= 1.0f) {
    if (x > 0.5f) swap();
    if (b0 < std::min(eps, eps * a0)) {
      method = Method::kFpser;
    } else if (a0 < std::min(eps, eps * b0) && b0 * x0 <= 1.0f) {
      method = Method::kApser;
    } else if (std::max(a0, b0) <= 1.0f) {
      if (a0 >= std::min(0.2f, b0) || std::pow(x0, a0) <= 0.9f) method = Method::kBpser;
      else if (x0 >= 0.3f) method = Method::kBpserComplement;
      else method = Method::kBupBgrat;
    } else if (b0 <= 1.0f) {
      method = Method::kBpser;
    } else if (x0 >= 0.3f) {
      method = Method::kBpserComplement;
    } else if (x0 < 0.1f && std::pow(x0 * b0, a0) <= 0.7f) {
      method = Method::kBpser;
    } else if (b0 > 15.0f) {
      method = Method::kBgrat;
    } else {
      method = Method::kBupBgrat;
    }
  } else {
    // When both parameters exceed 1, a negative lambda triggers a swap, after which lambda = b0 -
    // (a0 + b0) x0 >= 0, that is, x0 <= a0/(a0 + b0).
    lambda = a > b ? (a + b) * y - b : a - (a + b) * x;
    if (lambda < 0.0f) {
      swap();
      lambda = std::fabs(lambda);
    }
    // For b0 < 40, the power series is used if b0 x0 <= 0.7, otherwise bup with a series or bgrat.
    // Larger b0 uses basym only when both parameters exceed 100 and lambda is at most 3% of the
    // smaller one.
    if (b0 < 40.0f) {
      method = b0 * x0 <= 0.7f ? Method::kBpser : Method::kBupBpser;
    } else if (a0 > b0) {
      method = (b0 <= 100.0f || lambda > 0.03f * b0) ? Method::kBfrac : Method::kBasym;
    } else {
      method = (a0 <= 100.0f || lambda > 0.03f * a0) ? Method::kBfrac : Method::kBasym;
    }
  }

  switch (method) {
    case Method::kFpser:
      w = fpser(a0, b0, x0, eps);
      // Each complement is formed as 0.5 + (0.5 - value).
      w1 = 0.5f + (0.5f - w);
      break;
    case Method::kApser:
      w1 = apser(a0, b0, x0, eps);
      w = 0.5f + (0.5f - w1);
      break;
    case Method::kBpser:
      w = bpser(a0, b0, x0, eps);
      w1 = 0.5f + (0.5f - w);
      break;
    case Method::kBpserComplement:
      w1 = bpser(b0, a0, y0, eps);
      w = 0.5f + (0.5f - w1);
      break;
    case Method::kBfrac:
      w = bfrac(a0, b0, x0, y0, lambda, 15.0f * eps);
      w1 = 0.5f + (0.5f - w);
      break;
    // bup adds the first 20 terms to w1 and b0 is raised by 20, so bgrat receives a first
    // parameter above 20 and adds the rest into w1.
    case Method::kBupBgrat:
      n = 20;
      w1 = bup(b0, a0, y0, x0, n, eps);
      b0 += static_cast<float>(n);
      [[fallthrough]];
    case Method::kBgrat:
      bgrat(b0, a0, y0, x0, w1, 15.0f * eps);
      w = 0.5f + (0.5f - w1);
      break;
    case Method::kBupBpser: {
      // Shift b0 to its fractional part (in (0, 1]) by bup, then finish by
      // the power series or, for large x0, by bgrat.
      n = static_cast<int>(b0);
      // b0 keeps only its fractional part: for example, 42.3 gives n = 42 and b0 about 0.3. An
      // integer b0 such as 42 gives n = 41 and b0 = 1, so bpser never receives b0 = 0.
      b0 -= static_cast<float>(n);
      if (b0 == 0.0f) {
        --n;
        b0 = 1.0f;
      }
      // Since I_y(b, a) = 1 - I_x(a, b), this w is I_x0(a0, b0 + n) - I_x0(a0, b0). Adding
      // I_x0(a0, b0) from bpser or bgrat gives the full value.
      w = bup(b0, a0, y0, x0, n, eps);
      if (x0 <= 0.7f) {
        w += bpser(a0, b0, x0, eps);
      } else {
        if (a0 <= 15.0f) {
          n = 20;
          w += bup(a0, b0, x0, y0, n, eps);
          a0 += static_cast<float>(n);
        }
        bgrat(a0, b0, x0, y0, w, 15.0f * eps);
      }
      w1 = 0.5f + (0.5f - w);
      break;
    }
    case Method::kBasym:
      w = basym(a0, b0, lambda, 100.0f * eps);
      w1 = 0.5f + (0.5f - w);
      break;
  }
  if (swapped) std::swap(w, w1);
  finish(w, w1);
}

}  // namespace numeric
