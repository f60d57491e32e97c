#include "numeric/dsymql.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <utility>

#include "numeric/ermsg.h"

namespace numeric {
namespace {

constexpr int kMaxQlSteps = 30;  // per eigenvalue

// Householder reduction of the symmetric matrix in `a` (lower triangle) to
// tridiagonal form, accumulating the orthogonal transformation in `a`
// (EISPACK's TRED2 as revised to read only the lower triangle). On return
// d holds the diagonal, e[1..n-1] the subdiagonal and e[0] = 0.
void reduce_to_tridiagonal(std::span<double> a, int lda, int n, std::span<double> d_values,
                           std::span<double> e_values) {
  auto Z = [&](int i, int j) -> double& {
    return a[static_cast<std::size_t>(j - 1) * lda + (i - 1)];
  };
  auto d = [&](int i) -> double& { return d_values[i - 1]; };
  auto e = [&](int i) -> double& { return e_values[i - 1]; };

  for (int i = n; i >= 2; --i) {
    const int l = i - 1;
    double h = 0.0;
    double scale = 0.0;
    if (l >= 2) {
      // Scaling the row by the sum of its magnitudes guards against
      // overflow and underflow in the squares below.
      for (int k = 1; k <= l; ++k) scale += std::fabs(d(k));
    }
    if (scale == 0.0) {
      e(i) = d(l);
      for (int j = 1; j <= l; ++j) {
        d(j) = Z(l, j);
        Z(i, j) = 0.0;
        Z(j, i) = 0.0;
      }
    } else {
      for (int k = 1; k <= l; ++k) {
        d(k) /= scale;
        h += d(k) * d(k);
      }
      double f = d(l);
      double g = -std::copysign(std::sqrt(h), f);
      e(i) = scale * g;
      h -= f * g;
      d(l) = f - g;
      // e = A·u
      for (int j = 1; j <= l; ++j) e(j) = 0.0;
      for (int j = 1; j <= l; ++j) {
        f = d(j);
        Z(j, i) = f;
        g = e(j) + Z(j, j) * f;
        for (int k = j + 1; k <= l; ++k) {
          g += Z(k, j) * d(k);
          e(k) += Z(k, j) * f;
        }
        e(j) = g;
      }
      // p = A·u / h, then q = p - (uᵀp / 2h)·u
      f = 0.0;
      for (int j = 1; j <= l; ++j) {
        e(j) /= h;
        f += e(j) * d(j);
      }
      const double hh = f / (h + h);
      for (int j = 1; j <= l; ++j) e(j) -= hh * d(j);
      // A ← A - u·qᵀ - q·uᵀ on the leading block
      for (int j = 1; j <= l; ++j) {
        f = d(j);
        g = e(j);
        for (int k = j; k <= l; ++k) Z(k, j) = Z(k, j) - f * e(k) - g * d(k);
        d(j) = Z(l, j);
        Z(i, j) = 0.0;
      }
    }
    d(i) = h;
  }

  // Accumulate the reflections.
  for (int i = 2; i <= n; ++i) {
    const int l = i - 1;
    Z(n, l) = Z(l, l);
    Z(l, l) = 1.0;
    const double h = d(i);
    if (h != 0.0) {
      for (int k = 1; k <= l; ++k) d(k) = Z(k, i) / h;
      for (int j = 1; j <= l; ++j) {
        double g = 0.0;
        for (int k = 1; k <= l; ++k) g += Z(k, i) * Z(k, j);
        for (int k = 1; k <= l; ++k) Z(k, j) -= g * d(k);
      }
    }
    for (int k = 1; k <= l; ++k) Z(k, i) = 0.0;
  }
  for (int i = 1; i <= n; ++i) {
    d(i) = Z(n, i);
    Z(n, i) = 0.0;
  }
  Z(n, n) = 1.0;
  e(1) = 0.0;
}

}  // namespace

void DSYMQL(std::span<double> a, int lda, int n, std::span<double> eval, std::span<double> work,
            int& ierr) {
  if (n < 1) {
    IERM1("DSYMQL", -1, 0, "Require N > 0.", "N", n, '.');
    ierr = -1;
    return;
  }
  assert(a.size() >= static_cast<std::size_t>(lda) * (n - 1) + n && lda >= n);
  assert(eval.size() >= std::size_t(n) && work.size() >= std::size_t(n));
  for (int k = 1; k <= n; ++k) eval[k - 1] = a[static_cast<std::size_t>(k - 1) * lda + (n - 1)];
  if (n == 1) {
    a[0] = 1.0;
    return;
  }
  reduce_to_tridiagonal(a, lda, n, eval, work);
  DIMQL(a, lda, n, eval, work, ierr);
}

void DIMQL(std::span<double> a, int lda, int n, std::span<double> d_values,
           std::span<double> e_values, int& ierr) {
  ierr = 0;
  if (n < 1) return;
  auto Z = [&](int i, int j) -> double& {
    return a[static_cast<std::size_t>(j - 1) * lda + (i - 1)];
  };
  auto d = [&](int i) -> double& { return d_values[i - 1]; };
  auto e = [&](int i) -> double& { return e_values[i - 1]; };

  for (int i = 2; i <= n; ++i) e(i - 1) = e(i);  // e(i) now couples i and i + 1
  e(n) = 0.0;

  for (int l = 1; l <= n; ++l) {
    int steps = 0;
    for (;;) {
      // The first negligible coupling at or after l: negligible means that
      // adding it does not change |d(m)| + |d(m+1)| in floating point.
      int m = l;
      for (; m < n; ++m) {
        const double diagonal_size = std::fabs(d(m)) + std::fabs(d(m + 1));
        if (diagonal_size + std::fabs(e(m)) == diagonal_size) break;
      }
      if (m == l) break;
      if (steps == kMaxQlSteps) {
        ERMSG("DIMQL", l, 0, "ERROR NO. is index of eigenvalue causing convergence failure.",
              '.');
        ierr = l;
        return;
      }
      ++steps;
      // Implicit shift from the leading 2 by 2 block.
      double p = (d(l + 1) - d(l)) / (2.0 * e(l));
      const double r = std::fabs(p) > 1.0 ? std::fabs(p) * std::sqrt(1.0 + 1.0 / (p * p))
                                          : std::sqrt(p * p + 1.0);
      double g = d(m) - d(l) + e(l) / (p + std::copysign(r, p));
      double s = 1.0, c = 1.0;
      p = 0.0;
      bool underflow = false;
      int i = m - 1;
      for (; i >= l; --i) {
        const double f = s * e(i);
        const double b = c * e(i);
        const double hyp = std::hypot(f, g);
        e(i + 1) = hyp;
        if (hyp == 0.0) {  // both vanished: deflate instead of dividing by 0
          underflow = true;
          break;
        }
        s = f / hyp;
        c = g / hyp;
        g = d(i + 1) - p;
        const double t = (d(i) - g) * s + 2.0 * c * b;
        p = s * t;
        d(i + 1) = g + p;
        g = c * t - b;
        for (int k = 1; k <= n; ++k) {
          const double z_next = Z(k, i + 1);
          Z(k, i + 1) = s * Z(k, i) + c * z_next;
          Z(k, i) = c * Z(k, i) - s * z_next;
        }
      }
      if (underflow) {
        d(i + 1) -= p;
        e(m) = 0.0;
        continue;
      }
      d(l) -= p;
      e(l) = g;
      e(m) = 0.0;
    }
  }

  // Ascending order; only a strictly smaller value moves, so equal
  // eigenvalues keep the order the iteration left them in.
  for (int i = 1; i < n; ++i) {
    int k = i;
    double smallest = d(i);
    for (int j = i + 1; j <= n; ++j) {
      if (d(j) < smallest) {
        k = j;
        smallest = d(j);
      }
    }
    if (k != i) {
      d(k) = d(i);
      d(i) = smallest;
      for (int row = 1; row <= n; ++row) std::swap(Z(row, i), Z(row, k));
    }
  }
}

}  // namespace numeric
