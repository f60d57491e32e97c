/*
 * Chebyshev series helpers: DINITS picks how many leading coefficients reach an accuracy, and
 * DCSEVL sums that many by Clenshaw's recurrence. Both clip the requested count to the span's
 * length.
 */
#include "numeric/dcsevl.h"

#include <algorithm>
#include <cmath>

#include "numeric/ermsg.h"

namespace numeric {

int DINITS(std::span<const double> series, int n_coefficients, double eta) {
  if (n_coefficients < 1) {
    IERM1("DINITS", 1, 0, "Number of coefficients < 1", "NOS", n_coefficients, ',');
    DERV1("ETA", eta, '.');
    return 0;
  }
  const int available = std::min<int>(n_coefficients, static_cast<int>(series.size()));
  double dropped = 0.0;
  int count = available;
  // Example: {1, 0.1, 0.01, 0.001} with eta 0.005 drops 0.001; then 0.011 exceeds eta, so 3 terms
  // remain.
  while (count > 1) {
    dropped += std::fabs(series[count - 1]);
    if (dropped > eta) break;
    --count;
  }
  if (count == available) {
    IERM1("DINITS", 2, 0, "Requested accuracy ETA is too small.", "NOS", n_coefficients, ',');
    DERV1("ETA", eta, '.');
  }
  return count;
}

double DCSEVL(double x, std::span<const double> series, int n_terms) {
  if (n_terms <= 0) {
    IERM1("DCSEVL", 1, 0, "NUMBER OF TERMS .LE. 0", "ARG", n_terms, '.');
    return 0.0;
  }
  if (n_terms > 1000) {
    IERM1("DCSEVL", 2, 0, "NUMBER OF TERMS .GT. 1000", "ARG", n_terms, '.');
  }
  const int count = std::min<int>(n_terms, static_cast<int>(series.size()));
  const double two_x = 2.0 * x;
  double b0 = 0.0, b1 = 0.0, b2 = 0.0;
  for (int i = count - 1; i >= 0; --i) {
    b2 = b1;
    b1 = b0;
    b0 = two_x * b1 - b2 + series[i];
  }
  // Example: {2, 1} at x = 0.5 ends with b0 = 3 and b2 = 0, giving 1.5 = 2/2 + 1·0.5.
  return 0.5 * (b0 - b2);
}

}  // namespace numeric
