/*
 * Solves A·X ≅ B by Householder reduction with column pivoting, truncated to a pseudo-rank. Each
 * column reflection from DHTCC is applied to B as soon as it is built. Row reflections through
 * DHTGEN then fold the triangle's columns beyond the rank into a k by k triangle. Back
 * substitution follows, and the column exchanges recorded in ip are undone last. H first holds
 * relative column norms, then the `up` part of each reflection.
 */
#include "numeric/dhfti.h"

#include <cblas.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <utility>

#include "numeric/d1mach.h"
#include "numeric/dhtcc.h"
#include "numeric/ermsg.h"

namespace numeric {
namespace {

// Relative size below which the downdated column norms are recomputed.
constexpr double kRecomputeFactor = 1000.0;

// Inconsistent dimensions give a level-0 report and true. With right-hand sides, B needs max(m, n)
// rows because it holds both the m-row data and the n-row solution.
bool arguments_are_bad(int lda, int m, int n, int ldb, int kb) {
  if (m < 1 || n < 0 || kb < 0 || lda < m) {
    ERMSG("DHFTI", 1, 0, "Bad argument values.  Require M .ge. 1, N .ge. 0,", ',');
    IERV1("M", m, ',');
    IERV1("N", n, ',');
    IERV1("KB", kb, ',');
    IERV1("LDA", lda, '.');
    return true;
  }
  if (kb == 0 && ldb < 1) {
    IERM1("DHFTI", 2, 0, "Require LDB .ge. 1 when KB .eq. 0", "LDB", ldb, '.');
    return true;
  }
  if (kb >= 1 && ldb < std::max(m, n)) {
    ERMSG("DHFTI", 3, 0, "Require LDB .ge. max(M,N) when KB .ge. 1", ',');
    IERV1("KB", kb, ',');
    IERV1("LDB", ldb, '.');
    return true;
  }
  return false;
}

}  // namespace

void DHFTI(std::span<double> a, int lda, int m, int n, std::span<double> b, int ldb, int kb,
           double tau, int& krank, std::span<double> rnorm, std::span<double> h,
           std::span<int> ip) {
  krank = 0;
  if (arguments_are_bad(lda, m, n, ldb, kb)) return;
  assert(a.size() >= static_cast<std::size_t>(lda) * n);
  assert(kb == 0 || b.size() >= static_cast<std::size_t>(ldb) * kb);
  assert(static_cast<int>(rnorm.size()) >= kb);
  // 1-based views: A(i, j), B(i, j), H(j), IP(j).
  auto A = [&](int i, int j) -> double& {
    return a[static_cast<std::size_t>(j - 1) * lda + (i - 1)];
  };
  auto B = [&](int i, int j) -> double& {
    return b[static_cast<std::size_t>(j - 1) * ldb + (i - 1)];
  };
  auto column = [&](int j) { return a.subspan(static_cast<std::size_t>(j - 1) * lda); };
  auto H = [&](int j) -> double& { return h[j - 1]; };
  auto IP = [&](int j) -> int& { return ip[j - 1]; };

  if (n == 0) {
    for (int jb = 1; jb <= kb; ++jb) rnorm[jb - 1] = cblas_dnrm2(m, &B(1, jb), 1);
    return;
  }
  assert(static_cast<int>(h.size()) >= n && static_cast<int>(ip.size()) >= n);

  // Downdated squares lose accuracy by cancellation. Once the largest falls below 1000 times the
  // relative machine precision, the norms are recomputed from the remaining rows.
  const double recompute_below = kRecomputeFactor * D1MACH(4);
  const int steps = std::min(m, n);
  double scale = 1.0;  // 1 / the largest column norm at the last full computation
  for (int j = 1; j <= steps; ++j) {
    if (j == n) {
      IP(j) = j;
    } else {
      int largest = j;
      if (j > 1) {
        // Downdate the squared relative norms by the row just finished.
        for (int l = j; l <= n; ++l) {
          // H(l) is the square of column l's norm over rows j-1..m, divided by the norm behind
          // scale; removing row j-1 subtracts that row's scaled square.
          const double t = scale * A(j - 1, l);
          H(l) -= t * t;
          if (H(l) > H(largest)) largest = l;
        }
      }
      if (j == 1 || H(largest) <= recompute_below) {
        largest = j;
        for (int l = j; l <= n; ++l) {
          H(l) = cblas_dnrm2(m - j + 1, &A(j, l), 1);
          if (H(l) > H(largest)) largest = l;
        }
        scale = H(largest) > 0.0 ? 1.0 / H(largest) : 1.0;
        for (int l = j; l <= n; ++l) {
          const double t = scale * H(l);
          H(l) = t * t;
        }
      }
      IP(j) = largest;
      if (largest != j) {
        for (int i = 1; i <= m; ++i) std::swap(A(i, j), A(i, largest));
        H(largest) = H(j);
      }
    }
    if (j < n) {
      // The reflection zeroes rows j+1..m of column j, keeps its up in H(j), and is applied to the
      // later columns and to B.
      DHTCC(1, j, j + 1, m, column(j), H(j), column(j + 1), lda, n - j);
      DHTCC(2, j, j + 1, m, column(j), H(j), b, ldb, kb);
    } else {
      DHTCC(1, j, j + 1, m, column(j), H(j), b, ldb, kb);
    }
  }

  // Pseudo-rank: counting stops at the first diagonal element not above tau. For example, a
  // diagonal 5, 1e-10, 3 with tau 1e-8 gives k = 1.
  int k = 0;
  while (k < steps && std::fabs(A(k + 1, k + 1)) > tau) ++k;

  for (int jb = 1; jb <= kb; ++jb) {
    double sum_of_squares = 0.0;
    for (int i = k + 1; i <= m; ++i) sum_of_squares += B(i, jb) * B(i, jb);
    rnorm[jb - 1] = std::sqrt(sum_of_squares);
  }

  if (k == 0) {
    for (int jb = 1; jb <= kb; ++jb) {
      for (int i = 1; i <= n; ++i) B(i, jb) = 0.0;
    }
    return;
  }

  // Rank below n: reflections from the right turn the first k rows into a
  // k by k triangle, so that the free components can be set to zero for
  // the minimal-length solution.
  if (k < n) {
    for (int i = k; i >= 1; --i) {
      // Row i's reflection acts on column i and columns k+1..n and is applied to rows 1..i-1.
      // Going from row k upward leaves only rows that are still to be reduced.
      DHTGEN(1, i, k + 1, n, a.subspan(i - 1), lda, false, H(i), a, lda, i - 1, false);
    }
  }

  for (int jb = 1; jb <= kb; ++jb) {
    for (int i = k; i >= 1; --i) {
      double sum = 0.0;
      for (int l = i + 1; l <= k; ++l) sum += A(i, l) * B(l, jb);
      B(i, jb) = (B(i, jb) - sum) / A(i, i);
    }
    if (k < n) {
      for (int i = k + 1; i <= n; ++i) B(i, jb) = 0.0;
      auto rhs = b.subspan(static_cast<std::size_t>(jb - 1) * ldb);
      for (int i = 1; i <= k; ++i) {
        // The free components start at zero, and the row reflections applied to the solution
        // column carry the result back to all n unknowns.
        DHTGEN(2, i, k + 1, n, a.subspan(i - 1), lda, false, H(i), rhs, 1, 1, true);
      }
    }
    for (int j = steps; j >= 1; --j) {
      // Column exchanges are undone from the last step back, restoring the original order of the
      // unknowns.
      if (IP(j) != j) std::swap(B(j, jb), B(IP(j), jb));
    }
  }
  krank = k;
}

}  // namespace numeric
