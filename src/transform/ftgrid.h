// The grids of every Fourier transform of chi(k), the correction kinds and
// the reference splines that the forward (ftf.h) and inverse (ftinv.h)
// transforms share.
//
// k grid: 4096 points k_i = i·dk, i = 1..4096 (the first point is dk, not
// 0), dk = 50π/4096 Å⁻¹. R grid: the first 401 points of the transform,
// R_j = (j−1)·0.02 Å, j = 1..401, that is 0 to 8 Å; 0.02 Å = π/(4096·dk)
// is the natural step of a 4096-point transform of a signal of phase 2kR.
#pragma once
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

namespace transform {

inline constexpr int kGridExponent = 12;                   // the grid has 2^12 points
inline constexpr int kGridPoints = 1 << kGridExponent;     // 4096
inline constexpr int kSineTableSize = kGridPoints / 4 - 1; // sines of the FFT's table
inline constexpr double kGridStep = std::numbers::pi * 50.0 / kGridPoints;  // dk, Å⁻¹
inline constexpr int kRPoints = 401;                        // points of every transform
inline constexpr double kRStep = 0.02;                      // Å
// Every stored, plotted, averaged or compared transform is 60 times the
// conjugate of the 1/4096-scaled analysis transform of the grid.
inline constexpr double kTransformScale = 60.0;

// Correction kinds of a transform (the FT type of the .FT, .INF and .REF
// files).
inline constexpr int kNoCorrection = 0;
inline constexpr int kPhaseCorrection = 1;
inline constexpr int kPhaseAmplitudeCorrection = 2;

// The grid index at or below k: trunc(k/dk), toward zero, the quotient in
// double precision (so 15·dk gives 14: the product rounds below 15·dk).
inline long grid_index_below(double k) { return static_cast<long>(k / kGridStep); }

// k^w with the weight as a double-precision power, as every transform
// weights chi(k). Weights 0 to 2 are formed by multiplication, which gives
// the correctly rounded power at a fraction of the cost.
inline double k_weight_factor(double k, int weight) {
  switch (weight) {
    case 0: return 1.0;
    case 1: return k;
    case 2: return k * k;
    default: return std::pow(k, static_cast<double>(weight));
  }
}

// Builds the FFT's sine table for the 4096-point grid into `sine_table`
// (kSineTableSize values). The program does this once at start-up into
// FFTCOM.SINTAB; tests and benchmarks call it for their own table.
void build_sine_table(std::span<double> sine_table);

// The reference of a phase (kinds 1, 2) or phase-and-amplitude (kind 2)
// correction: the breakpoint-form splines made by DCSAKM (numeric/csakm.h)
// from the amplitude and phase columns of a .REF file. Each breaks span
// holds the n reference points; each coefficient span 4·n values. With
// fewer than two points a spline gives the value 0 everywhere. Spans of
// kind 0 are never read and may be empty.
struct ReferenceSplines {
  std::span<const double> amplitude_breaks, amplitude_coef;
  std::span<const double> phase_breaks, phase_coef;
};

// Something a transform kernel would have said on the console; the
// commands FTF and FTINV write it in this order.
struct TransformNote {
  enum Kind {
    kSignalOutside,     // the signal's spline evaluated outside its k values (value 0)
    kPhaseOutside,      // the reference phase spline outside its k values (value 0)
    kAmplitudeOutside,  // the reference amplitude spline outside its k values (value 0)
    kZeroValue,         // inverse: the back-transformed value of `point` is 0
  };
  Kind kind;
  double k = 0;   // where the spline was evaluated
  int point = 0;  // kZeroValue: the output point J, 1-based
};

// Value of a breakpoint-form spline at `x` without any message: 0 when it
// has fewer than two points or x lies outside its breakpoints (`outside`
// then set). `hint` is the interval of the last call (start with 0): an
// ascending walk along a grid finds each interval in a step or two. The
// interval and the formula are DCSPVAL's (numeric/csder.h), so is the value
// to the bit.
inline double spline_value_quiet(std::span<const double> breaks, std::span<const double> coef, double x,
                                 bool& outside, std::size_t& hint) {
  outside = false;
  const std::size_t n = breaks.size();
  if (n < 2) return 0.0;
  if (x < breaks.front() || x > breaks.back()) {
    outside = true;
    return 0.0;
  }
  // The first interval i with x <= breaks[i + 1].
  std::size_t i = hint < n - 1 ? hint : n - 2;
  while (i + 2 < n && x > breaks[i + 1]) ++i;
  while (i > 0 && x <= breaks[i]) --i;
  hint = i;
  const double p = breaks[i + 1] - x, q = x - breaks[i];
  const double a = coef[4 * i], b = coef[4 * i + 1], c = coef[4 * i + 2], d = coef[4 * i + 3];
  return p * (p * p * a + c) + q * (q * q * b + d);
}

}  // namespace transform
