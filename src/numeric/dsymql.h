// Eigenvalues and eigenvectors of a real symmetric matrix.
#pragma once
#include <span>

namespace numeric {

// All eigenvalues (ascending, into `eval`) and orthonormal eigenvectors
// (column j of `a` for eval[j]) of the symmetric n by n matrix in `a`
// (leading dimension lda; its lower triangle and diagonal are read), by
// Householder reduction to tridiagonal form and the implicit QL method.
// `work` holds n numbers. ierr: 0 on success; -1 for n < 1 (with a
// level-0 report of DSYMQL on standard output); j > 0 when eigenvalue j
// did not converge (see DIMQL). For n = 1 ierr is left as it was.
void DSYMQL(std::span<double> a, int lda, int n, std::span<double> eval, std::span<double> work,
            int& ierr);

// Implicit QL on the symmetric tridiagonal matrix with diagonal d and
// subdiagonal e[1..n-1] (e[0] unused), applying the rotations to the
// columns of `a`. On return d holds the eigenvalues ascending and `a` the
// eigenvectors; e is destroyed. After 30 steps without convergence of
// eigenvalue l: a level-0 report of DIMQL, ierr = l, and eigenvalues
// 1..l-1 correct but unsorted.
void DIMQL(std::span<double> a, int lda, int n, std::span<double> d, std::span<double> e,
           int& ierr);

}  // namespace numeric
