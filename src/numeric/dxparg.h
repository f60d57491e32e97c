// Limits of the exponential function's argument.
#pragma once

namespace numeric {

// l = 0: the largest x for which e^x does not overflow; l != 0: the most
// negative x for which e^x does not underflow (both slightly inside the
// true limits). Double and single precision.
double DXPARG(int l);
float SXPARG(int l);

}  // namespace numeric
