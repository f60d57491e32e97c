// Incomplete gamma function ratios P(a, x) = gamma(a, x)/Gamma(a) and
// Q(a, x) = 1 - P(a, x), with the helpers they are built from.
#pragma once

namespace numeric {

// Requested accuracy of DGAMI: relative accuracy `p_tolerance` of P and
// `q_tolerance` of Q (0: four times the machine precision; negative: an
// absolute bound), the factor applied to DGAMI's error estimate before its
// accuracy test (negative: the machine precision) and the offset added to 2
// to give the level of DGAMI's reports. The program calls DGAMTL(0, 0, 0, 0)
// at start-up.
void DGAMTL(double p_tolerance, double q_tolerance, double error_factor, int message_offset);

// P(a, x) and Q(a, x) for a, x >= 0, not both 0 (ACM TOMS Algorithm 654).
// status 0: success; 2: the scaled error estimate misses the accuracy asked
// of DGAMTL. A negative a or x (report 4) and a = x = 0 (report 3) end the
// program at the start-up's message level; should the level let them pass,
// P = Q = 0 and status is the report's number.
void DGAMI(double a, double x, double& p, double& q, int& status);

// e^-x x^a / Gamma(a) for a > 0, x >= 0; 0 where it underflows.
double DRCOMP(double a, double x);

// Stirling correction ln Gamma(a) - (a - 1/2) ln a + a - ln sqrt(2 pi),
// for a >= 10.
double DPDEL(double a);

// Sum over k of C_k(eta) / a^k in Temme's uniform expansion
//   Q(a, x) = erfc(eta sqrt(a/2))/2 + e^(-a eta^2/2)/sqrt(2 pi a) * sum,
// with mu = x/a - 1 and eta = sign(mu) sqrt(2 (mu - ln(1 + mu))).
// DGR17 sums k = 0..10 (enough for a >= 30 in double precision), DGR29
// k = 0..14 (for a >= 50 when more accuracy is requested).
double DGR17(double eta, double mu, double inverse_a);
double DGR29(double eta, double mu, double inverse_a);

}  // namespace numeric
