/*
 * Factors a column-major square matrix in place into L·U with partial pivoting, then turns the
 * factors into the inverse. DGEI reads exactly what DGEFA leaves: U on and above the diagonal, the
 * negated multipliers below it and the pivot rows in ipvt.
 */
#include "numeric/dgefa.h"

#include <cblas.h>

#include <cassert>
#include <cstddef>
#include <utility>

#include "numeric/ermsg.h"

namespace numeric {

void DGEFA(std::span<double> a, int lda, int n, std::span<int> ipvt, int& info) {
  info = 0;
  if (n <= 0) return;
  assert(a.size() >= static_cast<std::size_t>(lda) * (n - 1) + n && ipvt.size() >= std::size_t(n));
  auto A = [&](int i, int j) -> double& {
    return a[static_cast<std::size_t>(j - 1) * lda + (i - 1)];
  };
  for (int k = 1; k < n; ++k) {
    // cblas_idamax returns a 0-based offset from A(k,k), so adding k gives the 1-based row: offset
    // 2 at k = 3 means row 5.
    const int pivot_row = k + static_cast<int>(cblas_idamax(n - k + 1, &A(k, k), 1));
    ipvt[k - 1] = pivot_row;
    if (A(pivot_row, k) == 0.0) {
      // A zero largest element means the whole subcolumn is zero, so there is nothing to
      // eliminate; a later zero pivot overwrites info.
      info = k;
      continue;
    }
    if (pivot_row != k) std::swap(A(pivot_row, k), A(k, k));
    cblas_dscal(n - k, -1.0 / A(k, k), &A(k + 1, k), 1);
    for (int j = k + 1; j <= n; ++j) {
      const double t = A(pivot_row, j);
      if (pivot_row != k) {
        A(pivot_row, j) = A(k, j);
        A(k, j) = t;
      }
      cblas_daxpy(n - k, t, &A(k + 1, k), 1, &A(k + 1, j), 1);
    }
  }
  ipvt[n - 1] = n;
  if (A(n, n) == 0.0) info = n;
}

void DGEI(std::span<double> a, int lda, int n, std::span<const int> ipvt,
          std::span<double> work) {
  if (n <= 0) return;
  assert(a.size() >= static_cast<std::size_t>(lda) * (n - 1) + n && ipvt.size() >= std::size_t(n) &&
         work.size() >= std::size_t(n));
  auto A = [&](int i, int j) -> double& {
    return a[static_cast<std::size_t>(j - 1) * lda + (i - 1)];
  };
  // inverse(U), column by column
  for (int k = 1; k <= n; ++k) {
    if (A(k, k) == 0.0) {
      ERMSG("DGEI", 1, 0, "A diagonal element is zero", '.');
      return;
    }
    A(k, k) = 1.0 / A(k, k);
    cblas_dscal(k - 1, -A(k, k), &A(1, k), 1);
    for (int j = k + 1; j <= n; ++j) {
      const double t = A(k, j);
      A(k, j) = 0.0;
      cblas_daxpy(k, t, &A(1, k), 1, &A(1, j), 1);
    }
  }
  // inverse(U) · inverse(L), undoing the row exchanges as column exchanges
  for (int k = n - 1; k >= 1; --k) {
    for (int i = k + 1; i <= n; ++i) {
      work[i - 1] = A(i, k);
      A(i, k) = 0.0;
    }
    for (int j = k + 1; j <= n; ++j) cblas_daxpy(n, work[j - 1], &A(1, j), 1, &A(1, k), 1);
    const int pivot = ipvt[k - 1];
    // The row exchanges of the factorisation become column exchanges of the inverse, applied from
    // the last step back to the first.
    if (pivot != k) cblas_dswap(n, &A(1, k), 1, &A(1, pivot), 1);
  }
}

}  // namespace numeric
