// Digamma function.
#pragma once

namespace numeric {

// psi(x) = d ln Gamma(x) / dx. x = 0 (report 1) and negative integers
// (report 2) end the program; closer to a negative integer than the
// tolerance sqrt(eps) allows: report 3 (level 1) and the value all the same.
double DPSI(double x);

}  // namespace numeric
