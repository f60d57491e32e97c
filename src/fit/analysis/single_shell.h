// Single-shell analysis by the ratio method: edge shift, distance and
// third cumulant from the phase difference, coordination number,
// Debye-Waller factor and fourth cumulant from the log of the amplitude
// ratio of one filtered shell and a reference of the same pair.
#pragma once
#include <array>
#include <span>
#include <vector>

namespace fit {

// A reference of one absorber-scatterer pair: k (1/Å), backscattering
// amplitude Ar(k) and phase shift (rad), its coordination number and its
// distance (Å).
struct ShellReference {
  std::span<const double> k, amplitude, phase;
  double coordination = 0;
  double distance = 0;
};

// Interpolating splines of the reference phase and amplitude over k.
struct ReferenceSplines {
  std::vector<double> breaks, phase_coef, amplitude_coef;
};
ReferenceSplines reference_splines(const ShellReference& reference);
double reference_phase(const ReferenceSplines& splines, double k);
double reference_amplitude(const ReferenceSplines& splines, double k);

// A reference file read as data: amplitude N·Ar/(kR²) and total phase
// phase + 2kR, the shell the reference stands for (0 amplitude at k = 0).
void reference_as_data(const ShellReference& reference, std::span<double> amplitude,
                       std::span<double> phase);

// What the edge-shift estimate prints, 0-based point numbers.
struct EdgeEstimate {
  int turns = 0;             // n: 2nπ added to every data phase
  int data_point = 0;        // data point nearest to the k asked for
  double data_k = 0, data_phase = 0;
  int reference_point = 0;   // reference point of nearest total phase
  double reference_k = 0, reference_total = 0;
  double k_estimate = 0;     // KEST: where the reference reaches the data phase
  double total_at_estimate = 0;
  double e0 = 0;             // eV
  double k_check = 0;        // DK_COR(data_k, e0): equals k_estimate
};

// The edge shift E0 (eV) that moves the reference's total phase
// φref(k) + 2·Rref·k onto the data phase at the data point nearest to
// `k_asked`: first the data phases are moved by the whole number of 2π
// (halves away from zero) that brings them nearest to the reference there.
EdgeEstimate estimate_edge_shift(std::span<const double> k, std::span<double> phase, double k_asked,
                                 const ShellReference& reference, const ReferenceSplines& splines);

// One row of results: N, R (Å), σ² (Å²), C3 (Å³), C4 (Å⁴).
struct ShellRow {
  double n = 0, r = 0, sigma2 = 0, c3 = 0, c4 = 0;
};
// Rows for 2, 3 and 4 cumulants.
using ShellRows = std::array<ShellRow, 3>;

// A linear least-squares fit y ≅ Σ c_j·column_j by DHFTI (tolerance 0);
// `done` false when it has fewer points than columns (coefficients 0).
struct LinearFit {
  bool done = false;
  int points = 0;
  std::vector<double> coefficients;
};
LinearFit least_squares(const std::vector<std::vector<double>>& columns, std::span<const double> y);

// The data points first..last (0-based, inclusive) of an analysis range.
struct ShellRange {
  int first = 0;
  int last = -1;
  int size() const { return last >= first ? last - first + 1 : 0; }
};
// The points of [ka, kb] on the data grid and those just around it.
ShellRange analysis_range(std::span<const double> k, double ka, double kb);

// Phase fits over the range: y = phase − φref(k') against 2k (R of row 2)
// and against 2k and −(4/3)k³ (R and C3 of row 3, C3 of row 4); k' is k
// shifted by e0. A fit that is not done leaves its rows as they were.
struct PhaseFits {
  LinearFit distance, distance_c3;
};
PhaseFits fit_phase(std::span<const double> k, std::span<const double> phase, ShellRange range,
                    const ReferenceSplines& splines, double e0, ShellRows& rows);

// Amplitude fits over the range: y = ln(A/Aref), Aref = Ar(k')·Nref/(Rref²k),
// against 1 and k² (N and σ² of rows 2 and 3, each with its own R) and
// against 1, k² and k⁴ (row 4: N, σ², C4 = 1.5·c2, R and C3 of row 3).
// Points with a non-positive A or Aref are left out; `k` and `log_ratio`
// hold the points used.
struct AmplitudeFits {
  LinearFit quadratic, quartic;
  std::vector<double> k, log_ratio;
};
AmplitudeFits fit_amplitude(std::span<const double> k, std::span<const double> amplitude, ShellRange range,
                            const ShellReference& reference, const ReferenceSplines& splines, double e0,
                            ShellRows& rows);

// The curves of one plot: x and y of each curve.
struct ShellPlot {
  std::vector<std::vector<double>> x, y;
};
// Argument plot: the data phase and the total phase of rows 2 and 3.
ShellPlot argument_curves(std::span<const double> k, std::span<const double> phase, ShellRange range,
                          const ReferenceSplines& splines, double e0, const ShellRows& rows);
// Phase plot: the data phase less 2kR (and plus (4/3)C3k³) for rows 2 and
// 3 around the reference phase at k'.
ShellPlot phase_curves(std::span<const double> k, std::span<const double> phase, ShellRange range,
                       const ReferenceSplines& splines, double e0, const ShellRows& rows);
// Amplitude plot: the data amplitude and the amplitudes of rows 2 to 4.
ShellPlot amplitude_curves(std::span<const double> k, std::span<const double> amplitude, ShellRange range,
                           const ReferenceSplines& splines, double e0, const ShellRows& rows);
// Log-ratio plot over k²: the ln(A/Aref) of the last amplitude fit and the
// lines of rows 2 to 4.
ShellPlot log_ratio_curves(std::span<const double> k, ShellRange range, const AmplitudeFits& last_fit,
                           const ShellReference& reference, const ShellRows& rows);

}  // namespace fit
