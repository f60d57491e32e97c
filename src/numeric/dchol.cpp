/*
 * Solves the normal equations (AᵀA)x = Aᵀb in place by an upper Cholesky factorisation, with one
 * template serving the double and float entry points and accumulating in double. Each row first
 * finishes its factor entries and then its forward-substitution step. After all rows, a back
 * substitution turns r into x and skips rows dropped for a non-positive pivot.
 */
#include "numeric/dchol.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "numeric/d1mach.h"

namespace numeric {
namespace {

template <typename Real>
void cholesky_solve(std::span<Real> a, int lda, int n, std::span<Real> r, Real& rnorm, Real tol,
                    int& ierr, Real eps) {
  if (n <= 0) return;
  assert(a.size() >= static_cast<std::size_t>(lda) * (n - 1) + n && r.size() >= std::size_t(n));
  auto A = [&](int i, int j) -> Real& {
    return a[static_cast<std::size_t>(j - 1) * lda + (i - 1)];
  };
  auto R = [&](int i) -> Real& { return r[i - 1]; };
  ierr = 0;
  const double threshold = std::pow(static_cast<double>(std::max(tol, eps)), 2);
  // ierr records a failing pivot only when it is no larger than the original A(1,1) and than every
  // earlier recorded failure; ties go to the later row.
  double smallest_failed = A(1, 1);
  double reduced_sum_of_squares = 0.0;
  for (int i = 1; i <= n; ++i) {
    bool row_dropped = false;
    for (int j = i; j <= n; ++j) {
      double d = A(i, j);
      for (int k = 1; k < i; ++k) d -= static_cast<double>(A(k, i)) * A(k, j);
      if (j > i) {
        A(i, j) = static_cast<Real>(d / A(i, i));
        continue;
      }
      // The pivot. A zero diagonal entry gives a zero threshold; its pivot
      // of 0 is dropped like a negative one instead of dividing by it.
      const double entry = A(i, i);
      if (d < threshold * std::fabs(entry) || d <= 0.0) {
        if (d <= smallest_failed) {
          ierr = d <= 0.0 ? -i : i;
          smallest_failed = d;
        }
        // Zeroing the row from column i on sets A(i,i) = 0, which back substitution reads as a
        // dropped row, and keeps row i out of every later row's sums.
        if (d <= 0.0) {
          for (int l = i; l <= n; ++l) A(i, l) = 0;
          R(i) = 0;
          row_dropped = true;
          break;
        }
      }
      A(i, i) = static_cast<Real>(std::sqrt(d));
    }
    if (row_dropped) continue;
    double y = R(i);
    for (int k = 1; k < i; ++k) y -= static_cast<double>(R(k)) * A(k, i);
    y /= A(i, i);
    R(i) = static_cast<Real>(y);
    reduced_sum_of_squares += y * y;
  }
  // Example: A = (1,1)ᵀ and b = (1,3)ᵀ give a = 2, r = 4, rnorm = 10. The pivot √2 makes y = 4/√2
  // with y² = 8, so rnorm = √(10 − 8) = √2. Back substitution gives x = 2, whose residual (−1, 1)
  // has norm √2.
  rnorm = static_cast<Real>(std::sqrt(std::max(0.0, rnorm - reduced_sum_of_squares)));
  for (int i = n; i >= 1; --i) {
    if (A(i, i) == 0) continue;  // a dropped row: its component stays 0
    double x = R(i);
    for (int j = i + 1; j <= n; ++j) x -= static_cast<double>(A(i, j)) * R(j);
    R(i) = static_cast<Real>(x / A(i, i));
  }
}

}  // namespace

void DCHOL(std::span<double> a, int lda, int n, std::span<double> r, double& rnorm, double tol,
           int& ierr) {
  static const double eps = D1MACH(4);
  cholesky_solve(a, lda, n, r, rnorm, tol, ierr, eps);
}

void SCHOL(std::span<float> a, int lda, int n, std::span<float> r, float& rnorm, float tol,
           int& ierr) {
  static const float eps = R1MACH(4);
  cholesky_solve(a, lda, n, r, rnorm, tol, ierr, eps);
}

}  // namespace numeric
