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
  f_.assign(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n_));
  for (auto* v : {&h_, &slopes_}) v->resize(n_ - 1);
  for (auto* v : {&df2_, &qu_, &v_}) v->resize(n_);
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

// Solves for u at Lagrange parameter p; returns e = sum((Qu)_i^2 df_i^2).
double SmoothingSpline::solve(double p) {
  for (std::size_t j = 0; j < m_; ++j) {
    double d = p * m0_[j] + t0_[j];
    if (j >= 1) d -= l1_[j - 1] * l1_[j - 1] * pivot_[j - 1];
    if (j >= 2) d -= l2_[j - 2] * l2_[j - 2] * pivot_[j - 2];
    pivot_[j] = d;
    double above = p * m1_[j] + t1_[j];
    if (j >= 1) above -= l1_[j - 1] * pivot_[j - 1] * l2_[j - 1];
    l1_[j] = j + 1 < m_ ? above / d : 0.0;
    l2_[j] = j + 2 < m_ ? p * m2_[j] / d : 0.0;
  }
  z_ = rhs_;
  forward(z_);
  for (std::size_t j = m_; j-- > 0;) {
    double value = z_[j] / pivot_[j];
    if (j + 1 < m_) value -= l1_[j] * u_[j + 2];
    if (j + 2 < m_) value -= l2_[j] * u_[j + 3];
    u_[j + 1] = value;
  }
  for (std::size_t i = 0; i + 1 < n_; ++i) slopes_[i] = (u_[i + 1] - u_[i]) / h_[i];
  double e = 0.0;
  for (std::size_t i = 0; i < n_; ++i) {
    qu_[i] = (i + 1 < n_ ? slopes_[i] : 0.0) - (i > 0 ? slopes_[i - 1] : 0.0);
    e += qu_[i] * qu_[i] * df2_[i];
  }
  return e;
}

// (Mu)' A^-1 (Mu) with M = Q'D^2Q, from the current factorisation: the
// derivative of e with respect to p is -2 times it.
double SmoothingSpline::curvature_term() {
  for (std::size_t i = 0; i < n_; ++i) v_[i] = df2_[i] * qu_[i];
  second_differences(v_, z_);
  forward(z_);
  double w = 0.0;
  for (std::size_t j = 0; j < m_; ++j) w += z_[j] * z_[j] / pivot_[j];
  return w;
}

void SmoothingSpline::second_differences(std::span<const double> values, std::vector<double>& result) const {
  for (std::size_t j = 0; j < m_; ++j)
    result[j] = (values[j + 2] - values[j + 1]) / h_[j + 1] - (values[j + 1] - values[j]) / h_[j];
}

void SmoothingSpline::forward(std::vector<double>& z) const {
  for (std::size_t j = 0; j < m_; ++j) {
    if (j >= 1) z[j] -= l1_[j - 1] * z[j - 1];
    if (j >= 2) z[j] -= l2_[j - 2] * z[j - 2];
  }
}

void SmoothingSpline::fit(double s, std::span<double> y, std::span<double> c, int ic) {
  assert(y.size() >= n_ && ic >= static_cast<int>(n_) - 1);
  assert(c.size() >= 2 * static_cast<std::size_t>(ic) + n_ - 1);
  // Newton's method on sqrt(residual sum) = sqrt(s) in the Lagrange
  // parameter p, from p = 0 upward; it stops when the residual reaches s,
  // stops growing, or the slope of the iteration is no longer positive.
  double p = 0.0, previous = -s;
  for (;;) {
    const double e = solve(p);
    const double residual = p * p * e;
    if (!(residual < s && residual > previous)) break;
    const double g = e - p * curvature_term();
    if (!(g > 0.0)) break;
    p += (s - residual) / ((std::sqrt(s / e) + p) * g);
    previous = residual;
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
