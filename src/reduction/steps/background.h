// The atomic background under the EXAFS: a smoothing spline on an
// equidistant k grid, its defaults, its nodes and the automatic choice of
// the smoothing.
#pragma once
#include <span>
#include <string>
#include <vector>

namespace reduction {

// k = sign(E - E0) sqrt(|0.262467 (E - E0)|); 0.262467 = 2 m_e / hbar^2 in
// 1/(eV Å^2), k in 1/Å, E - E0 in eV.
inline constexpr float kEnergyToK2 = 0.262467f;
// E - E0 = sign(k) 3.8100028 k^2: the single-precision 1 / 0.262467.
inline constexpr float kK2ToEnergy = 3.8100028f;

float k_of_energy(float e_minus_e0);
float energy_of_k(float k);

// Default settings of a background: EVKMIN just after the first minimum of
// y beyond the first maximum above 10 eV (the value given when there is
// none), EVKMAX the last x, SM 0.35, WE 0.075, the range from the point at
// or below EVKMIN to the last point, and the preliminary jump DC = y at
// the point bracketing the upper end of [EVKMIN, e0 + 50] (the absolute
// edge energy plus 50 eV compared with E - E0: y(N) for nearly every
// spectrum). x = E - E0 ascending (eV), y MuX minus pre-edge.
struct BackgroundSettings {
  float evkmin = 0.0f, evkmax = 0.0f;
  float sm = 0.35f, we = 0.075f;
  int first = 1;  // 1-based first point of the range
  int count = 0;  // points of the range
  float dc = 0.0f;
};
BackgroundSettings background_defaults(std::span<const float> x, std::span<const float> y, float e0,
                                       float evkmin);

// The 1-based first point and the number of points of the background
// range: from the last point at or below evkmin to the first at or above
// evkmax. Energies out of order, or ending in repeats below evkmin, can
// put that end before the start: the count is then 0, never negative. A
// background needs at least kMinBackgroundPoints.
struct BackgroundRange {
  int first = 1;
  int count = 0;
};
BackgroundRange background_range(std::span<const float> x, float evkmin, float evkmax);
inline constexpr int kMinBackgroundPoints = 2;

// Error codes of the smoothing spline from which a background is failed.
inline constexpr int kBackgroundFailure = 128;

// The background of the n points (x, yn) of a range (x = E - E0 in eV, yn
// MuX minus pre-edge divided by DC): yn is resampled by its interpolating
// cubic spline on the equidistant k grid from k(x(1)) to k(x(n)) (n
// points), and a cubic smoothing spline with relative deviations
// exp(-(WE k)^2) and smoothing number S = SM n / mean(deviation)^2 1e-4
// is fitted. Out: k, chi = yn(k) - bg, bg, bg' and bg'' (n points each).
// Returns the smoothing spline's error code; from kBackgroundFailure on
// nothing is computed.
int BCKSPL(std::span<const float> x, std::span<const float> yn, std::span<float> k,
           std::span<float> chi, std::span<float> bg, std::span<float> bg1, std::span<float> bg2,
           float sm, float we);

// The smoothing spline weighs each point by its deviation squared,
// exp(-2 (WE k)^2): a WE whose square falls below the smallest normal
// double at the end k_last of the range (WE |k_last| above 18.8) leaves
// the spline no data to smooth there. damping_keeps_data says whether WE
// is inside that limit; largest_weighting is the largest such WE.
bool damping_keeps_data(float we, float k_last);
float largest_weighting(float k_last);

// Nodes of a background: the sign changes of its second derivative.
int background_nodes(std::span<const float> bg2);

// One line of the automatic refinement: SM, the nodes it gives and, in the
// fine phase, the step that led to it.
struct RefineRow {
  float sm = 0.0f;
  int nodes = 0;
  bool fine = false;
  float step = 0.0f;
};

// The automatic refinement of SM towards 4 to 6 nodes: a coarse phase of
// factors by the node count, then halving steps. It gives up (found false,
// sm back to the start value) once SM is 0 or not finite or after
// kMaxRefineFits fits. spline_error is set (and the rows stop) when a fit
// failed.
inline constexpr int kMaxRefineFits = 100;
struct Refinement {
  std::vector<RefineRow> rows;
  float sm = 0.0f;
  bool found = true;
  int spline_error = 0;
};
Refinement refine_smoothing(std::span<const float> x, std::span<const float> yn, float sm, float we);

// The console line of one refinement row: SM (F5.2) from column 9, the
// nodes (I3) from 26 and, in the fine phase, the step (F6.3) from 51; a
// step too wide for its field keeps its three decimals.
std::string refine_trace_line(const RefineRow& row);

// The edge jump: the background B = DC bg at the first grid point whose
// energy sign(k) k^2 3.8100028 is at or above evnorm (the last point when
// none). grid_energy receives those energies.
float edge_jump(std::span<const float> k, std::span<const float> bg, float dc, float evnorm,
                std::span<float> grid_energy);

// chi normalised as chosen: kind 1 by the edge jump, chi DC / jump; kind 2
// by the background, chi / bg; any other kind leaves chi. False (chi
// unchanged) when a divisor is 0 or a result would not be finite.
bool normalised_chi(std::span<float> chi, std::span<const float> bg, int kind, float dc, float jump);

}  // namespace reduction
