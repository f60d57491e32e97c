// Upper-tail probability of Fisher's F distribution.
#pragma once

namespace numeric {

// Probability that an F-distributed value with df1 and df2 degrees of
// freedom exceeds f: I_x(df2/2, df1/2) with x = df2/(df1 f + df2), good to
// single precision. When the incomplete beta ratio refuses its arguments
// (a negative f, say) the console gets "*** ERROR from FPROB" and the error
// number, the user presses RETURN, and the result is 0.
double FPROB(double f, double df1, double df2);

}  // namespace numeric
