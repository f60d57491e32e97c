// A reference from FEFF output: the seven FEFF columns of one path, their
// computation for a path of a feff.bin file, and the reference's chi,
// amplitude and phase.
#pragma once
#include <array>
#include <complex>
#include <span>
#include <string>
#include <vector>

#include "transform/rdfbin.h"

namespace transform {

// Per point: k (1/Å), 2 delta_c, |F_eff|, phi_eff, reduction factor,
// mean free path lambda (Å), Re p (1/Å): the columns of a feffNNNN.dat.
using FeffColumns = std::array<double, 7>;

// Momentum correction of a binary feff.bin path (momentum code 1 or 2;
// other codes change nothing). With c the complex momentum of a point and
// E the energy of that point (code 1) or of the first point (code 2):
// z = (Re c)^2 - (Im c)^2 + i(2 Re c Im c - E), p = sqrt(z), q = c/p;
// the amplitude is multiplied by |q| exp(2 reff (Im c - Im p)) and the
// phase gets n_legs arg(q). `reff` in bohr.
void correct_feff_momentum(int code, std::span<const std::complex<float>> momentum,
                           std::span<const float> energies, double reff, int n_legs,
                           std::span<float> amplitude, std::span<float> phase);

// The seven columns of one feff.bin path from its |chi| and phase per
// energy point, with the central-atom phase shift delta_c, the complex
// momentum c (1/bohr), the real momentum grid (1/bohr), reff in bohr and
// the angular momentum l0 of the central phase. lambda = 1/Im c (1e10 for
// |Im c| <= 1e-16); F = x a e^(i phi) reff^2 e^(2 reff/lambda) / reduction;
// phases are kept continuous from point to point.
std::vector<FeffColumns> feff_bin_columns(std::span<const float> amplitude, std::span<const float> phase,
                                          std::span<const std::complex<float>> central_phase,
                                          std::span<const std::complex<float>> momentum,
                                          std::span<const float> grid, double reff, int l0);

// The path table of a feff.bin file: a line of 74 "-", the heading, and a
// row per path (index, sigma^2 0, amplitude ratio, N, legs, reff in Å).
std::vector<std::string> feff_bin_path_table(const FeffBin& bin);

// The header lines a reference gets for `path` after the file's titles:
// path index and calculation code; legs, N, R (Å), Norman radius (bohr)
// and edge (eV); the heading of the atoms; the absorbing atom (the end of
// the last leg) and the ends of the other legs, coordinates in Å.
std::vector<std::string> feff_bin_header_lines(const FeffBin& bin, const FeffBinPath& path);

// Effective distance of a feff.bin path in Å.
double feff_bin_distance(const FeffBinPath& path);

// Chi, amplitude and phase of a reference on the k points of a FEFF path.
struct ReferenceColumns {
  std::vector<double> k, chi, amplitude, phase;
};

// The reference of a path of `n` neighbours at `r` (Å) with Debye-Waller
// factor `sigma2` (Å^2) and amplitude reduction `s02`:
// phase = 2 delta_c + phi_eff;
// amplitude = s02 red |F_eff| exp(-2 sigma2 k^2) exp(-2 r / lambda);
// chi = n/(k r^2) amplitude sin(2 k r + phase), and 0 where k = 0.
ReferenceColumns feff_reference(std::span<const FeffColumns> columns, double n, double r, double sigma2,
                                double s02);

}  // namespace transform
