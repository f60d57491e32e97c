// Error function erf, its complement erfc and the scaled complement.
#pragma once

namespace numeric {

// erf x = 2/sqrt(pi) * integral_0^x exp(-t^2) dt, for every x.
double DERF(double x);

// erfc x = 1 - erf x, accurate also where it is tiny. Beyond the underflow
// limit (x about 26.5) report 1 (level 0) and 0.
double DERFC(double x);

// exp(x^2) erfc x for x >= 0, finite for every such x. x < 0: report 1
// (level 0) and 0.
double DERFCE(double x);

}  // namespace numeric
