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

}  // namespace numeric
