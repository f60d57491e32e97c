// Machine constants of IEEE double and single precision arithmetic.
#pragma once

namespace numeric {

// D1MACH(1) = 2^-1022 (smallest normalised), (2) = (2 - 2^-52)·2^1023
// (largest), (3) = 2^-53 (smallest relative spacing), (4) = 2^-52 (largest
// relative spacing, the library's eps), (5) = log10 2. Any other `which`
// writes "D1MACH(I): I = <which> is out of bounds." on standard output and
// ends the program.
double D1MACH(int which);

// The same constants for single precision: 2^-126, (2 - 2^-23)·2^127,
// 2^-24, 2^-23, log10 2; "R1MACH(I): ..." and the end of the program for
// any other `which`.
float R1MACH(int which);

}  // namespace numeric
