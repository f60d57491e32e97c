#include "numeric/drlog.h"

#include <cmath>

#include "numeric/d1mach.h"

namespace numeric {
namespace {

// Rational approximation of ACM TOMS Algorithms 654 and 708 for
// u - ln(1 + u) near u = 0, shared by the double and single versions:
// with r = h/(h + 2), t = r^2, the result is 2t (1/(1 - r) - r w(t)) + w1,
// where h and w1 undo the shift of u into the central range.
template <typename Real>
Real shifted_rlog(Real h, Real w1) {
  constexpr Real p0 = static_cast<Real>(.333333333333333e+00);
  constexpr Real p1 = static_cast<Real>(-.224696413112536e+00);
  constexpr Real p2 = static_cast<Real>(.620886815375787e-02);
  constexpr Real q1 = static_cast<Real>(-.127408923933623e+01);
  constexpr Real q2 = static_cast<Real>(.354508718369557e+00);
  const Real r = h / (h + Real(2));
  const Real t = r * r;
  const Real w = ((p2 * t + p1) * t + p0) / ((q2 * t + q1) * t + Real(1));
  return Real(2) * t * (Real(1) / (Real(1) - r) - r * w) + w1;
}

// u - ln(1 + u), u = x - 1 for DRLOG or x for DRLOG1.
template <typename Real>
Real rlog1(Real u) {
  // u - ln(1 + u) at the shift points u = -0.3 (a) and u = 1/3 (b).
  constexpr Real a = static_cast<Real>(.566749439387324e-01);
  constexpr Real b = static_cast<Real>(.456512608815524e-01);
  if (u < Real(-0.39) || u > Real(0.57)) return u - std::log((u + Real(0.5)) + Real(0.5));
  if (u < Real(-0.18)) {
    const Real h = (u + Real(0.3)) / Real(0.7);
    return shifted_rlog(h, a - h * Real(0.3));
  }
  if (u > Real(0.18)) {
    const Real h = Real(0.75) * u - Real(0.25);
    return shifted_rlog(h, b + h / Real(3));
  }
  return shifted_rlog(u, Real(0));
}

}  // namespace

double DRLOG(double x) {
  if (x < 0.61 || x > 1.57) return ((x - 0.5) - 0.5) - std::log(x);
  return rlog1((x - 0.5) - 0.5);
}

double DRLOG1(double x) { return rlog1(x); }

float SRLOG1(float x) { return rlog1(x); }

float SLNREL(float x) {
  if (std::fabs(x) > 0.375f) return std::log(1.0f + x);
  // ACM TOMS Algorithm 708 (ALNREL): ln(1 + x) = 2t w(t^2), t = x/(x + 2).
  constexpr float p1 = -.129418923021993e+01f, p2 = .405303492862024e+00f, p3 = -.178874546012214e-01f;
  constexpr float q1 = -.162752256355323e+01f, q2 = .747811014037616e+00f, q3 = -.845104217945565e-01f;
  const float t = x / (x + 2.0f);
  const float t2 = t * t;
  const float w = (((p3 * t2 + p2) * t2 + p1) * t2 + 1.0f) / (((q3 * t2 + q2) * t2 + q1) * t2 + 1.0f);
  return 2.0f * t * w;
}

double DREXP(double x) {
  // Below ln(eps/2), e^x no longer shows in e^x - 1.
  static const double kFloor = std::log(D1MACH(3));
  if (std::fabs(x) <= 0.15) {
    // ACM TOMS Algorithm 654 (REXP).
    constexpr double p1 = .914041914819518e-09, p2 = .238082361044469e-01;
    constexpr double q1 = -.499999999085958e+00, q2 = .107141568980644e+00;
    constexpr double q3 = -.119041179760821e-01, q4 = .595130811860248e-03;
    return x * (((p2 * x + p1) * x + 1.0) / ((((q4 * x + q3) * x + q2) * x + q1) * x + 1.0));
  }
  if (x < kFloor) return -1.0;
  const double w = std::exp(x);
  if (x > 0.0) return w * ((0.5 - 1.0 / w) + 0.5);
  return (w - 0.5) - 0.5;
}

}  // namespace numeric
