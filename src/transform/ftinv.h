// The inverse Fourier transform (Fourier filter): a window in R back to k
// space, with amplitude, continuous phase and filtered chi. The kernel on
// spans and FTINV, the form every command calls.
#pragma once
#include <complex>
#include <span>
#include <vector>

#include "transform/ftgrid.h"

namespace transform {

// The transform indices of the window [rmin, rmax], 1-based:
// jmin = trunc(50·(rmin + 1e-8)) + 1, jmax = trunc(50·(rmax + 1e-8)) + 2,
// so the window runs from the grid R at or just below rmin to one point
// beyond the grid R at or below rmax (1.0..3.0 Å: 51..152).
struct RWindow {
  long first = 0, last = 0;
};
RWindow r_window(double rmin, double rmax);

// Output points of [kmin, kmax]: grid points trunc(kmin/dk) (a negative
// kmin counts as 0) to trunc(kmax/dk) + 1, that is
// trunc(kmax/dk) − trunc(kmin/dk) + 2 points (3..12 Å⁻¹: 78..313, 236).
struct KOutput {
  long first_grid_point = 0;
  long count = 0;
};
KOutput k_output(double kmin, double kmax);

// What inverse_transform found, for the caller to report.
struct InverseReport {
  int n_points = 0;                   // output points written
  std::vector<TransformNote> notes;   // spline misses and zero values, in order
};

// Fourier filter of `ft` (a transform as forward_transform makes it, read
// only up to its length; points beyond contribute 0) through [rmin, rmax]:
//  1. work_j = (4096/60)·conj(ft_j) inside the window, 0 elsewhere;
//  2. DCFT synthesis of `work` (4096 points, `sine_table` built);
//  3. for output point J at grid point g (k_output; g outside 1..4096 is
//     read periodically, g = 0 as 4096), k = g·dk:
//     Z = a·work_g·e^(iφ)/(4096·k^w), with a = 1, φ = 0 for kind 0, the
//     reference phase φ(k) for kinds 1 and 2 and amplitude a = A(k) for
//     kind 2 (the weight, kind and reference of the forward transform);
//     k = 0 with w > 0 takes Z = 0;
//     amplitude = 2|Z|, phase = arg Z + π/2 in [π/2, 5π/2) by quadrant
//     with `phase_offset` (kept by the caller from call to call: it is
//     used, and updated, where Re Z > 0 = Im Z), π/2 where Re Z = 0
//     (a zero value, Z = 0, is noted);
//  4. the phase is unwrapped one way: a drop of more than 1.9π from one
//     point to the next adds 2π from there on; a rise is never changed;
//  5. chi = amplitude·sin(phase) (= 2 Re Z).
// The output stops at the shortest of the four output spans.
InverseReport inverse_transform(std::span<const std::complex<double>> ft, double rmin, double rmax,
                                int weight, int kind, const ReferenceSplines& reference, double kmin,
                                double kmax, double& phase_offset,
                                std::span<std::complex<double>> work, std::span<double> sine_table,
                                std::span<double> k_out, std::span<double> chi_out,
                                std::span<double> amplitude_out, std::span<double> phase_out);

// The one-way unwrapping of step 4, in place.
void unwrap_phase(std::span<double> phase);

// The program's inverse transform: inverse_transform on FFTCOM with the
// phase offset kept between calls, the transform `ft` of n_ft points (the
// R values are not read), the reference given by its splines of n_ref
// points. Each spline miss writes DCSDER's two lines, each zero value
// " Both real and imaginary part zero for point:" and the point (I4).
// n_k gets the number of output points.
void FTINV(std::span<const double> r, std::span<const std::complex<double>> ft, int n_ft,
           double rmin, double rmax, int weight, int kind,
           std::span<const double> amplitude_breaks, std::span<const double> amplitude_coef,
           std::span<const double> phase_breaks, std::span<const double> phase_coef, int n_ref,
           double kmin, double kmax, std::span<double> k_out, std::span<double> chi_out,
           std::span<double> amplitude_out, std::span<double> phase_out, int& n_k);

}  // namespace transform
