// The Fourier-transform plot in the plot window.
#pragma once
#include <complex>
#include <span>
#include <string>

namespace plot {

// Views of FTPLO: 1 imaginary part, 2 modulus, 3 real part, 4 modulus
// with its negative and the imaginary part, 5 the same with the real
// part.
inline constexpr int kMaxTransforms = 5;

// The modulus of a + ib without overflow.
float transform_modulus(float re, float im);

// The plot title of view `mode`; empty for a mode outside 1..5.
std::string transform_title(int mode);

// Shows up to five transforms (column k of R and CFT starts 4096 values
// after column k-1, n_r[k] points) flagged in `flags`, in view `mode`,
// over RMIN..RMAX, with a legend of names, k ranges, the k weighting and
// the correction (kind and reference); serves the plot window until the
// user leaves it. Save Data writes the shown parts and goes on.
void FTPLO(int nft, std::span<const int> n_r, std::span<const std::string> names, std::span<const double> r,
           std::span<const std::complex<double>> cft, int kw, std::span<const double> kmin,
           std::span<const double> kmax, int correction, const std::string& reference, int mode, double rmin,
           double rmax, std::span<const int> flags);

}  // namespace plot
