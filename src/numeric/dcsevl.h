// Chebyshev series: how many terms an accuracy needs, and their sum.
#pragma once
#include <span>

namespace numeric {

// Number of leading terms of the Chebyshev series `series` (its first
// `n_coefficients` entries) needed for an absolute accuracy `eta`: trailing
// terms are dropped while the sum of their magnitudes stays <= eta.
// n_coefficients < 1: report 1 (level 0) and 0 terms; when not even the last
// term can be dropped: report 2 (level 0) and all n_coefficients terms.
int DINITS(std::span<const double> series, int n_coefficients, double eta);

// Value at x (-1 <= x <= 1) of the series c[0]/2 + sum_j c[j] T_j(x) cut to
// its first `n_terms` coefficients (Clenshaw recurrence). n_terms <= 0:
// report 1 (level 0) and 0; n_terms > 1000: report 2 (level 0), then the
// sum all the same.
double DCSEVL(double x, std::span<const double> series, int n_terms);

}  // namespace numeric
