// LU factorisation with partial pivoting and the inverse of a general
// square matrix.
#pragma once
#include <span>

namespace numeric {

// Factors `a` (lda by n, column by column) in place into L·U with partial
// pivoting: U on and above the diagonal, the negated multipliers of L
// below. ipvt[k] is the 1-based pivot row of step k+1. info is 0, or the
// index of the last zero pivot U(k,k), in which case DGEI cannot invert.
void DGEFA(std::span<double> a, int lda, int n, std::span<int> ipvt, int& info);

// Replaces the factors and pivots from DGEFA by the inverse of the factored
// matrix; `work` holds n numbers. A zero diagonal element of U is reported
// by DGEI on standard output (level 0) and leaves `a` partly transformed.
void DGEI(std::span<double> a, int lda, int n, std::span<const int> ipvt,
          std::span<double> work);

}  // namespace numeric
