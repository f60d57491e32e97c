// The forward Fourier transform of chi(k) to R space: the kernel on spans
// and FTF, the form every command calls (FFTCOM buffers, console lines).
#pragma once
#include <complex>
#include <span>
#include <vector>

#include "transform/ftgrid.h"

namespace transform {

// What forward_transform found, for the caller to report.
struct ForwardReport {
  // The transform range is not inside the data: kmin below the first k or
  // kmax above the last k (FTF's "k-range outside data range").
  bool outside_data = false;
  double data_first_k = 0, data_last_k = 0;  // 0 when there are no points
  // The grid points filled, 1-based (first > last when none is).
  long first_point = 1, last_point = 0;
  // Spline evaluations outside their k values, in the order made.
  std::vector<TransformNote> notes;
};

// The grid points a transform over [kmin, kmax] fills: 1-based, cut to
// the grid (first > last when none).
struct GridPoints {
  long first = 1, last = 0;
};
GridPoints filled_grid_points(double kmin, double kmax);

// Transform of the signal (k ascending, Å⁻¹; chi) over kmin < k_i <= kmax
// with weight k^w and correction `kind` (ftgrid.h), into the 401 points
// `r` (Å) and `ft`:
//  1. not-a-knot spline s(k) through the signal (fewer than two points:
//     s = 0 everywhere; k strictly ascending, at most 4096 points);
//  2. grid point i (k = i·dk) for trunc(kmin/dk) < i <= trunc(kmax/dk),
//     cut to 1..4096 (a negative kmin counts as 0), takes
//       v = s(k)·k^w; kind 0: v; kind 1: v·e^(−iφ(k)); kind 2: (v/A(k))·e^(−iφ(k))
//     with the reference phase φ and amplitude A (an amplitude of 0 gives
//     0); every other point is 0. No window: the cut is sharp;
//  3. `work` (4096 points) gets the DCFT analysis of the grid (factor
//     1/4096), with `sine_table` built for 2^12 points (build_sine_table);
//  4. r_j = (j−1)·0.02, ft_j = 60·conj(work_j), j = 1..401.
// Values outside a spline's k values are 0 and noted in the report.
ForwardReport forward_transform(std::span<const double> k, std::span<const double> chi, double kmin,
                                double kmax, int weight, int kind, const ReferenceSplines& reference,
                                std::span<std::complex<double>> work, std::span<double> sine_table,
                                std::span<double> r, std::span<std::complex<double>> ft);

// Step 2 of forward_transform for one grid point after another (k
// ascending): the grid value of the signal value s at k = kv, s·k^w
// corrected as `kind` asks. Reference splines evaluated outside their k
// values give 0 and a note in `notes` (when given).
class GridWeighting {
 public:
  GridWeighting(int weight, int kind, const ReferenceSplines& reference);
  std::complex<double> operator()(double kv, double s, std::vector<TransformNote>* notes);

 private:
  int weight_, kind_;
  const ReferenceSplines& reference_;
  std::size_t phase_hint_ = 0, amplitude_hint_ = 0;
};

// The program's forward transform: forward_transform of the first n
// points on FFTCOM (CFFT holds the analysis transform afterwards), the
// reference given by its two splines of n_ref points (not read for kind
// 0). A range outside the data writes "***** Error from FTF: k-range
// outside data range" with KMIN, KMAX, K(1), K(end) and pauses, and goes
// on; each evaluation outside a spline writes DCSDER's two lines. r and ft
// get 401 points; n_r is set to 401.
void FTF(std::span<const double> k, std::span<const double> chi, int n, double kmin, double kmax,
         int weight, int kind, std::span<const double> amplitude_breaks,
         std::span<const double> amplitude_coef, std::span<const double> phase_breaks,
         std::span<const double> phase_coef, int n_ref, std::span<double> r,
         std::span<std::complex<double>> ft, int& n_r);

// Writes the console lines of a kernel's notes as DCSDER and FTINV write
// them (shared by FTF and FTINV).
void write_transform_notes(std::span<const TransformNote> notes, std::span<const double> signal_k,
                           const ReferenceSplines& reference);

// The reference splines of n_ref points from FTF's and FTINV's arguments.
ReferenceSplines reference_splines(std::span<const double> amplitude_breaks,
                                   std::span<const double> amplitude_coef,
                                   std::span<const double> phase_breaks,
                                   std::span<const double> phase_coef, int n_ref);

}  // namespace transform
