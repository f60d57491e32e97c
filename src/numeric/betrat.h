// Incomplete beta function ratio.
#pragma once

namespace numeric {

// I_x(a, b) into w and 1 - I_x(a, b) into w1, for a, b >= 0 (not both 0),
// x in [0, 1] and y = 1 - x as given by the caller (ACM TOMS Algorithm
// 708). The arguments are taken to single precision and so is all the
// arithmetic: the results carry about 7 significant digits. status 0:
// success; otherwise w and w1 are left alone and status tells why:
// 1 a or b negative, 2 a = b = 0, 3 x outside [0, 1], 4 y outside [0, 1],
// 5 x + y differs from 1 by more than 3 eps, 6 x = a = 0, 7 y = b = 0.
void BETRAT(double a, double b, double x, double y, double& w, double& w1, int& status);

// Pieces of BETRAT that carry coefficient tables of their own, open so
// that tests can check them at full single precision.
namespace betrat_parts {

// ln Gamma(1 + a) for -0.2 <= a <= 1.25.
float gamln1(float a);
// ln(Gamma(b) / Gamma(a + b)) for b >= 8.
float algdiv(float a, float b);
// del(a0) + del(b0) - del(a0 + b0) for a0, b0 >= 8, where
// del(x) = ln Gamma(x) - (x - 1/2) ln x + x - ln sqrt(2 pi).
float bcorr(float a0, float b0);
// ln B(a0, b0) for a0, b0 > 0.
float betaln(float a0, float b0);

}  // namespace betrat_parts
}  // namespace numeric
