// The values the Plot menu draws: k weighting, argument, phase and
// amplitudes of filtered and reference files, the Normalize rules, MuX
// columns and their derivatives, and the alignment of raw curves.
#pragma once
#include <span>
#include <string>

namespace plot {

// chi(k) weighted by k^kw: chi itself for kw 0, else k^kw chi with k taken
// in single precision and the product formed in double precision.
void weight_chi(std::span<const double> k, std::span<const double> chi, int kw, std::span<float> x,
                std::span<float> y);

// The label of a k-weighted chi curve: "chi", or "chi * k ** " and kw.
std::string weighted_chi_label(int kw);

// Normalize of Plot EXAFS: every value divided by the largest absolute
// value, so the curve lies within -1 and 1. A curve that is 0 everywhere
// stays as it is.
void scale_to_unit_size(std::span<float> y);

// Normalize of the argument, phase and amplitude plots: (y - lo) / (hi -
// lo), so the curve runs from exactly 0 to exactly 1. A constant curve
// becomes 0.
void scale_to_unit_range(std::span<float> y);

// The argument of a reference: its phase + 2 k R (R in Å, k in 1/Å).
void reference_argument(std::span<const float> k, std::span<const float> phase, float r, std::span<float> q);

// The amplitude of a reference per neighbour: amplitude N / (R² k), 0 where
// k is exactly 0.
void reference_amplitude(std::span<const float> k, std::span<const float> amplitude, float n, float r,
                         std::span<float> q);

// The phase of a filtered file without its 2 k R term: phase - 2 R k.
void phase_without_distance(std::span<const float> k, std::span<const float> phase, float r, std::span<float> q);

// Shell parameters of the backscattering amplitude (Å, S0² and N
// without unit).
struct ShellParameters {
  float s02 = 0.0f, n = 0.0f, sigma = 0.0f, r = 0.0f, delta = 0.0f, lambda = 0.0f;
};

// The backscattering amplitude F(k) of an amplitude A(k):
// A k R² / N · exp(2 σ² k²) · exp(2 (R - δ) / λ) / S0².
void backscattering_amplitude(std::span<const float> k, std::span<const float> amplitude,
                              const ShellParameters& shell, std::span<float> f);

// The x value of a MuX point: the energy (kind 1) or E - E0 (kind 2).
float mux_x(float energy, float edge, int xkind);

// Derivative of order 1 or 2 of mu(e) at every energy, from the
// interpolating spline through the points. Ends the program on a repeated
// energy, as the spline set-up does.
void mux_derivative(std::span<const float> e, std::span<const float> mu, int order, std::span<float> derivative);

// Shifts each sample curve (column i of `y`, n_points[i] values, columns
// `column` apart) up so that all of them end at the same top, the largest
// spread of any of them, and the widest starts at 0.
void align_tops(std::span<float> y, int column, std::span<const int> n_points);

}  // namespace plot
