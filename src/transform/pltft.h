// Plot Fourier Transform: EXAFS files and their transforms, computed
// afresh at every drawing, in dialog 140.
#pragma once
#include <span>

namespace transform {

// The default transform range of a chi(k) curve: from its first zero
// crossing counted from the start to the first counted from the end (k in
// 1/Å); without a crossing the curve's first or last k.
struct KRange {
  double kmin = 0.0, kmax = 0.0;
};
KRange zero_crossing_range(std::span<const double> k, std::span<const double> chi);

// Normalize of a transform picture: the factor that scales the parts of
// one transform inside its R window, 1/M with M the largest modulus (views
// 2, 4, 5) or the largest absolute real part (views 1, 3); 1 when M is 0.
double transform_normalization(int view, std::span<const float> real, std::span<const float> modulus);

// The command of the Plot menu (up to five files).
void PLTFT();

}  // namespace transform
