#include "numeric/smospl.h"

#include <cassert>
#include <cmath>
#include <vector>

namespace numeric {
namespace {

// Reinsch's unknowns u are half the second derivatives at the interior
// points. With T the tridiagonal matrix of the natural spline, Q the
// second-difference matrix and D = diag(df), u solves (p Q'D^2Q + T) u = Q'f
// and the smoothed values are f - p D^2 Q u. The five-diagonal matrix is
// factored as L diag(pivot) L'.
class ReinschSystem {
 public:
  ReinschSystem(std::span<const double> x, std::span<const double> f,
                std::span<const double> df)
      : n_(x.size()), m_(n_ - 2), h_(n_ - 1), df2_(n_), rhs_(m_), t0_(m_), t1_(m_), m0_(m_),
        m1_(m_), m2_(m_), pivot_(m_), l1_(m_), l2_(m_), u_(n_, 0.0), qu_(n_) {
    for (std::size_t i = 0; i + 1 < n_; ++i) h_[i] = x[i + 1] - x[i];
    for (std::size_t i = 0; i < n_; ++i) df2_[i] = df[i] * df[i];
    rhs_ = second_differences(f);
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
  double solve(double p) {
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
    std::vector<double> z = forward(rhs_);
    for (std::size_t j = m_; j-- > 0;) {
      double value = z[j] / pivot_[j];
      if (j + 1 < m_) value -= l1_[j] * u_[j + 2];
      if (j + 2 < m_) value -= l2_[j] * u_[j + 3];
      u_[j + 1] = value;
    }
    double e = 0.0;
    const std::vector<double> slopes_of_u = first_differences(u_);
    for (std::size_t i = 0; i < n_; ++i) {
      qu_[i] = (i + 1 < n_ ? slopes_of_u[i] : 0.0) - (i > 0 ? slopes_of_u[i - 1] : 0.0);
      e += qu_[i] * qu_[i] * df2_[i];
    }
    return e;
  }

  // (Mu)' A^-1 (Mu) with M = Q'D^2Q, from the current factorisation: the
  // derivative of e with respect to p is -2 times it.
  double curvature_term() const {
    std::vector<double> v(n_);
    for (std::size_t i = 0; i < n_; ++i) v[i] = df2_[i] * qu_[i];
    const std::vector<double> z = forward(second_differences(v));
    double w = 0.0;
    for (std::size_t j = 0; j < m_; ++j) w += z[j] * z[j] / pivot_[j];
    return w;
  }

  double value_shift(std::size_t i) const { return df2_[i] * qu_[i]; }  // (D^2 Q u)_i
  double u(std::size_t i) const { return u_[i]; }                       // 0 at both ends
  double step(std::size_t i) const { return h_[i]; }

 private:
  std::vector<double> first_differences(const std::vector<double>& values) const {
    std::vector<double> slopes(n_ - 1);
    for (std::size_t i = 0; i + 1 < n_; ++i) slopes[i] = (values[i + 1] - values[i]) / h_[i];
    return slopes;
  }
  std::vector<double> second_differences(std::span<const double> values) const {
    std::vector<double> result(m_);
    for (std::size_t j = 0; j < m_; ++j)
      result[j] = (values[j + 2] - values[j + 1]) / h_[j + 1] -
                  (values[j + 1] - values[j]) / h_[j];
    return result;
  }
  // Solves L z = b.
  std::vector<double> forward(const std::vector<double>& b) const {
    std::vector<double> z(m_);
    for (std::size_t j = 0; j < m_; ++j) {
      z[j] = b[j];
      if (j >= 1) z[j] -= l1_[j - 1] * z[j - 1];
      if (j >= 2) z[j] -= l2_[j - 2] * z[j - 2];
    }
    return z;
  }

  std::size_t n_, m_;
  std::vector<double> h_, df2_, rhs_;
  std::vector<double> t0_, t1_;          // T: diagonal, first off-diagonal
  std::vector<double> m0_, m1_, m2_;     // Q'D^2Q: diagonal and two off-diagonals
  std::vector<double> pivot_, l1_, l2_;  // factors of p Q'D^2Q + T
  std::vector<double> u_, qu_;           // u at every point, Q u
};

}  // namespace

int SMOSPL(std::span<const double> x, std::span<const double> f, std::span<const double> df,
           double s, std::span<double> y, std::span<double> c, int ic) {
  const std::size_t n = x.size();
  if (ic < static_cast<int>(n) - 1) return 129;
  if (n < 2) return 130;
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (!(x[i + 1] > x[i])) return 131;
  assert(f.size() >= n && df.size() >= n && y.size() >= n);
  assert(c.size() >= 2 * static_cast<std::size_t>(ic) + n - 1);

  ReinschSystem system(x, f, df);
  // Newton's method on sqrt(residual sum) = sqrt(s) in the Lagrange
  // parameter p, from p = 0 upward; it stops when the residual reaches s,
  // stops growing, or the slope of the iteration is no longer positive.
  double p = 0.0, previous = -s;
  for (;;) {
    const double e = system.solve(p);
    const double residual = p * p * e;
    if (!(residual < s && residual > previous)) break;
    const double g = e - p * system.curvature_term();
    if (!(g > 0.0)) break;
    p += (s - residual) / ((std::sqrt(s / e) + p) * g);
    previous = residual;
  }

  for (std::size_t i = 0; i < n; ++i) y[i] = f[i] - p * system.value_shift(i);
  const std::size_t column = static_cast<std::size_t>(ic);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double h = system.step(i);
    const double quadratic = system.u(i);
    const double cubic = (system.u(i + 1) - system.u(i)) / (3.0 * h);
    c[i + column] = quadratic;
    c[i + 2 * column] = cubic;
    c[i] = (y[i + 1] - y[i]) / h - (cubic * h + quadratic) * h;
  }
  return 0;
}

}  // namespace numeric
