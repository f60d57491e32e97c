// Least squares from the normal equations by a Cholesky factorisation that
// tolerates singular and nearly singular matrices.
#pragma once
#include <span>

namespace numeric {

// Solves (AᵀA) x = Aᵀb. `a` (lda by n, column by column) holds the upper
// triangle of AᵀA and gets the Cholesky factor; `r` holds Aᵀb and gets x;
// `rnorm` holds bᵀb and gets the residual norm |Ax - b|. A reduced pivot
// below max(tol, eps)² times its diagonal entry fails: ierr = +j for the
// smallest failing pivot (at j) that is still positive and used, -j when it
// is zero or negative, in which case component j of x is set to 0.
// n <= 0 changes nothing. Never prints.
void DCHOL(std::span<double> a, int lda, int n, std::span<double> r, double& rnorm, double tol,
           int& ierr);

// Single-precision twin of DCHOL (sums accumulated in double).
void SCHOL(std::span<float> a, int lda, int n, std::span<float> r, float& rnorm, float tol,
           int& ierr);

}  // namespace numeric
