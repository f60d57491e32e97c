#include "numeric/smospl.h"

#include <cassert>
#include <cmath>

namespace numeric {

SmoothingSpline::SmoothingSpline(std::span<const double> x, std::span<const double> f,
                                 std::span<const double> df) {
  set_up(x, f, df);
}

void SmoothingSpline::set_up(std::span<const double> x, std::span<const double> f, std::span<const double> df) {
  n_ = x.size();
  m_ = n_ - 2;
  assert(n_ >= 2 && f.size() >= n_ && df.size() >= n_);
  fitted_ = 0;
  f_.assign(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n_));
  for (auto* v : {&h_, &slopes_}) v->resize(n_ - 1);
  for (auto* v : {&df2_, &qu_}) v->resize(n_);
  u_.assign(n_, 0.0);
  for (auto* v : {&rhs_, &t0_, &t1_, &m0_, &m1_, &m2_, &pivot_, &l1_, &l2_, &z_}) v->assign(m_, 0.0);
  for (std::size_t i = 0; i + 1 < n_; ++i) h_[i] = x[i + 1] - x[i];
  for (std::size_t i = 0; i < n_; ++i) df2_[i] = df[i] * df[i];
  second_differences(f_, rhs_);
  for (std::size_t j = 0; j < m_; ++j) {
    const std::size_t i = j + 1;  // the point of unknown j
    t0_[j] = 2.0 * (h_[i - 1] + h_[i]) / 3.0;
    t1_[j] = h_[i] / 3.0;
    // Column j of Q: rows i-1, i, i+1.
    const double left = 1.0 / h_[i - 1], right = 1.0 / h_[i], middle = -left - right;
    m0_[j] = left * left * df2_[i - 1] + middle * middle * df2_[i] + right * right * df2_[i + 1];
    if (j + 1 < m_) {
      const double next_left = 1.0 / h_[i], next_right = 1.0 / h_[i + 1];
      const double next_middle = -next_left - next_right;
      m1_[j] = middle * next_left * df2_[i] + right * next_middle * df2_[i + 1];
    }
    if (j + 2 < m_) m2_[j] = right * (1.0 / h_[i + 1]) * df2_[i + 1];
  }
}

// Solves for u at Lagrange parameter p; returns e = sum((Qu)_i^2 df_i^2)
// and sets `curvature` (see below).
//
// The loops below are those of the factorisation, the two substitutions
// and the sums, fused and with the rows above carried in variables: every
// number is formed by the same operations in the same order as row by row,
// so the results are the same to the bit. A term of a row that does not
// exist is a product of zeros, and subtracting +0 changes no number.
double SmoothingSpline::solve(double p, double& curvature) {
  const std::size_t m = m_, n = n_;
  const double *m0 = m0_.data(), *m1 = m1_.data(), *m2 = m2_.data();
  const double *t0 = t0_.data(), *t1 = t1_.data(), *rhs = rhs_.data(), *h = h_.data();
  double *pivot = pivot_.data(), *l1 = l1_.data(), *l2 = l2_.data(), *z = z_.data();
  // L diag(pivot) L' and L z = Q'f, row by row.
  double pivot_1 = 0.0, l1_1 = 0.0, l2_1 = 0.0, z_1 = 0.0;  // row j - 1
  double pivot_2 = 0.0, l2_2 = 0.0, z_2 = 0.0;              // row j - 2
  for (std::size_t j = 0; j < m; ++j) {
    double d = p * m0[j] + t0[j];
    d -= l1_1 * l1_1 * pivot_1;
    d -= l2_2 * l2_2 * pivot_2;
    double above = p * m1[j] + t1[j];
    above -= l1_1 * pivot_1 * l2_1;
    double zj = rhs[j];
    zj -= l1_1 * z_1;
    zj -= l2_2 * z_2;
    const double l1j = above / d, l2j = p * m2[j] / d;
    pivot[j] = d;
    l1[j] = l1j;
    l2[j] = l2j;
    z[j] = zj;
    pivot_2 = pivot_1, l2_2 = l2_1, z_2 = z_1;
    pivot_1 = d, l1_1 = l1j, l2_1 = l2j, z_1 = zj;
  }
  // The last rows have no neighbours below.
  if (m >= 1) l1[m - 1] = l2[m - 1] = 0.0;
  if (m >= 2) l2[m - 2] = 0.0;
  // L' u = diag(pivot)^-1 z from the last row up (u is zero at both ends),
  // with the slopes of u between the points.
  double* u = u_.data();
  double* slopes = slopes_.data();
  double u_2 = 0.0, u_3 = 0.0;  // u at the points j + 2 and j + 3
  for (std::size_t j = m; j-- > 0;) {
    double value = z[j] / pivot[j];
    value -= l1[j] * u_2;
    value -= l2[j] * u_3;
    u[j + 1] = value;
    slopes[j + 1] = (u_2 - value) / h[j + 1];
    u_3 = u_2, u_2 = value;
  }
  slopes[0] = (u[1] - u[0]) / h[0];
  // Q u and e; with them the curvature term, (Mu)' A^-1 (Mu) with
  // M = Q'D^2Q from this factorisation (the derivative of e with respect
  // to p is -2 times it): the second differences of D^2 Q u, the forward
  // substitution and the sum, one row behind Q u. The two sums run side
  // by side; each in its own order.
  double* qu = qu_.data();
  const double* df2 = df2_.data();
  qu[0] = slopes[0] - 0.0;
  double e = qu[0] * qu[0] * df2[0];
  double v_left = 0.0, v_mid = 0.0, slope_left = 0.0;
  double c_l1_1 = 0.0, c_z_1 = 0.0, c_l2_2 = 0.0, c_z_2 = 0.0, c_l2_1 = 0.0;
  double w = 0.0;
  for (std::size_t i = 1; i < n; ++i) {
    qu[i] = i + 1 < n ? slopes[i] - slopes[i - 1] : 0.0 - slopes[n - 2];
    e += qu[i] * qu[i] * df2[i];
    if (i == 1) {
      v_left = df2[0] * qu[0], v_mid = df2[1] * qu[1];
      slope_left = (v_mid - v_left) / h[0];
      continue;
    }
    const std::size_t j = i - 2;  // the row of Q'D^2Q u whose last term is qu[i]
    const double v_right = df2[i] * qu[i];
    const double slope_right = (v_right - v_mid) / h[j + 1];
    double zj = slope_right - slope_left;
    zj -= c_l1_1 * c_z_1;
    zj -= c_l2_2 * c_z_2;
    w += zj * zj / pivot[j];
    c_l2_2 = c_l2_1, c_z_2 = c_z_1;
    c_l1_1 = l1[j], c_l2_1 = l2[j], c_z_1 = zj;
    v_mid = v_right, slope_left = slope_right;
  }
  curvature = w;
  return e;
}

void SmoothingSpline::second_differences(std::span<const double> values, std::vector<double>& result) const {
  for (std::size_t j = 0; j < m_; ++j)
    result[j] = (values[j + 2] - values[j + 1]) / h_[j + 1] - (values[j + 1] - values[j]) / h_[j];
}

int SmoothingSpline::fit(double s, std::span<double> y, std::span<double> c, int ic, double tolerance) {
  return fit_from(0.0, s, tolerance, y, c, ic);
}

int SmoothingSpline::refit(double s, std::span<double> y, std::span<double> c, int ic, double tolerance) {
  // The Lagrange parameter grows with s: a fit at a smaller s ended below
  // this one's, on the way Newton's method takes from zero, and the fit
  // at the nearest smaller s ended nearest.
  double p = 0.0;
  for (std::size_t i = 0; i < fitted_; ++i)
    if (fitted_s_[i] < s && fitted_p_[i] > p && std::isfinite(fitted_p_[i])) p = fitted_p_[i];
  return fit_from(p, s, tolerance, y, c, ic);
}

int SmoothingSpline::fit_from(double p, double s, double tolerance, std::span<double> y, std::span<double> c,
                              int ic) {
  assert(y.size() >= n_ && ic >= static_cast<int>(n_) - 1);
  assert(c.size() >= 2 * static_cast<std::size_t>(ic) + n_ - 1);
  // Newton's method on sqrt(residual sum) = sqrt(s) in the Lagrange
  // parameter p, from p upward; it stops when the residual reaches
  // s (1 - tolerance), stops growing, or the slope of the iteration is no
  // longer positive.
  const double target = s * (1.0 - tolerance);
  double previous = -s;
  int steps = 0;
  for (;; ++steps) {
    double curvature;
    const double e = solve(p, curvature);
    const double residual = p * p * e;
    if (!(residual < target && residual > previous)) break;
    const double g = e - p * curvature;
    if (!(g > 0.0)) break;
    p += (s - residual) / ((std::sqrt(s / e) + p) * g);
    previous = residual;
  }
  if (fitted_ < kKeptFits) {
    fitted_s_[fitted_] = s;
    fitted_p_[fitted_] = p;
    ++fitted_;
  }

  for (std::size_t i = 0; i < n_; ++i) y[i] = f_[i] - p * (df2_[i] * qu_[i]);  // f - p (D^2 Q u)
  const std::size_t column = static_cast<std::size_t>(ic);
  for (std::size_t i = 0; i + 1 < n_; ++i) {
    const double h = h_[i];
    const double quadratic = u_[i];
    const double cubic = (u_[i + 1] - u_[i]) / (3.0 * h);
    c[i + column] = quadratic;
    c[i + 2 * column] = cubic;
    c[i] = (y[i + 1] - y[i]) / h - (cubic * h + quadratic) * h;
  }
  return steps;
}

int smoothing_spline_check(std::span<const double> x, int ic) {
  const std::size_t n = x.size();
  if (ic < static_cast<int>(n) - 1) return 129;
  if (n < 2) return 130;
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (!(x[i + 1] > x[i])) return 131;
  return 0;
}

int SMOSPL(std::span<const double> x, std::span<const double> f, std::span<const double> df,
           double s, std::span<double> y, std::span<double> c, int ic) {
  if (const int error = smoothing_spline_check(x, ic); error != 0) return error;
  SmoothingSpline(x, f, df).fit(s, y, c, ic);
  return 0;
}

}  // namespace numeric
