// Linear least squares A·X ≅ B by Householder triangularisation with
// column pivoting and a pseudo-rank.
#pragma once
#include <span>

namespace numeric {

// Solves A·X ≅ B for `kb` right-hand sides and returns the minimal-length
// solution for the pseudo-rank `krank`: the number of leading diagonal
// elements of the triangular factor above the absolute tolerance `tau`.
// A is m by n (leading dimension lda) and is destroyed; B is ldb by kb and
// holds the solution in rows 1..n of each column on return. rnorm[j] is the
// residual norm of right-hand side j; h (n numbers) is work; ip[j] (n
// numbers) the 1-based column exchanged with column j+1 at step j+1.
// Bad dimensions: a level-0 report of DHFTI on standard output, krank = 0,
// A and B untouched.
void DHFTI(std::span<double> a, int lda, int m, int n, std::span<double> b, int ldb, int kb,
           double tau, int& krank, std::span<double> rnorm, std::span<double> h,
           std::span<int> ip);

}  // namespace numeric
