// reduction/average: the Average command for measurements, EXAFS files
// and transforms, its console dialogue and its arithmetic.
//
// Averaging of measurements (MuX), EXAFS files and transforms: the
// arithmetic of the Average command, on spans.
#pragma once
#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace reduction {

// ---- Measurements ----------------------------------------------------------

// Moves every curve up so that its maximum equals the largest spread
// (maximum - minimum) of all curves; returns that spread. Empty curves are
// left alone.
float align_vertically(std::span<const std::span<float>> curves);

// A not-a-knot spline of one measurement's MuX over its shifted energies
// (breakpoints and the four coefficients per point, as CSAKM makes them).
struct MuxSpline {
  std::span<const float> breaks;
  std::span<const float> coef;
};

// The edge point of a measurement: the 0-based index j of 0..n-2 with the
// largest first derivative of its spline at breaks[j] (the first of equal
// values). 0 for fewer than two points.
std::size_t edge_point(const MuxSpline& spline);

// MuX averaged on `grid`: at every grid energy the mean of the spline
// values of the measurements whose energy range covers it (0 where none
// does).
void average_on_grid(std::span<const float> grid, std::span<const MuxSpline> splines,
                     std::span<float> averaged);

// The automatic alignment: every shift grows by the edge energy of the
// reference measurement minus its own, both on the axes as they are
// shifted now, so repeated use keeps the alignment and the reference keeps
// its own shift.
void align_to_reference(std::span<float> shifts, std::span<const float> edge_energies,
                        std::size_t reference);

// ---- EXAFS files -----------------------------------------------------------

// One EXAFS file as loaded: k (1/Å, as shifted now) and chi, with amplitude
// and phase for Fourier-filtered files (empty spans otherwise).
struct ExafsCurve {
  std::span<const double> k, chi, amplitude, phase;
};

// The k grid of an average: every point of file `a` (the one that starts
// lowest as read), then the points of file `b` (the one that ends highest
// as read) above a's last k as shifted now, at most `capacity` points; a
// last point equal to the one before it is dropped.
std::vector<double> exafs_grid(const ExafsCurve& a, const ExafsCurve& b, std::size_t capacity);

// The mean and standard deviation of chi (and amplitude and phase when
// every file has them) of the files at each grid point, each file
// interpolated linearly where its current k range covers the point. One
// covering file gives its value and deviation 0.001; m >= 2 the deviation
// sqrt(sum of squared differences / (m - 1)).
struct ExafsAverage {
  std::vector<double> chi, amplitude, phase;
  std::vector<double> sd_chi, sd_amplitude, sd_phase;
  // Points averaged: the grid up to the first point no file covers.
  std::size_t n_points = 0;
  bool uncovered_point = false;
};
ExafsAverage average_exafs(std::span<const double> grid, std::span<const ExafsCurve> files);

// The deviation given to a point that only one file covers.
inline constexpr double kSingleFileDeviation = 0.001;

// ---- Transforms ------------------------------------------------------------

// The complex mean of n >= 2 transforms at each of `mean.size()` points, and
// their spread: the principal square root of
// (sum z^2 - n mean^2) / (n - 1), squares taken without conjugation.
void average_transforms(std::span<const std::span<const std::complex<double>>> transforms,
                        std::span<std::complex<double>> mean,
                        std::span<std::complex<double>> spread);

}  // namespace reduction
