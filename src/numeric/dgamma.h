// Gamma function and 1/Gamma(1 + a) - 1.
#pragma once

namespace numeric {

// Gamma(x) for real x. At 0 and the negative integers (report 1), beyond
// the overflow limit of about 171.62 (report 2) and so near 0 that 1/x
// overflows (report 3): a level-0 report and the largest double.
double DGAMMA(double x);

// 1/Gamma(1 + a) - 1 without cancellation near a = 0 and a = 1; -1 where
// Gamma(1 + a) overflows.
double DGAM1(double a);

}  // namespace numeric
