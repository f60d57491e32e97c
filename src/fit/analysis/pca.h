// Principal component analysis of up to ten spectra: how many components
// the spectra hold, from the eigenvalues of their cross-product matrix.
#pragma once
#include <span>
#include <vector>

namespace fit {

// One spectrum: ascending x, y, and the interpolating spline of y over x
// (breakpoints and coefficients of DCSAKM).
struct PcaSpectrum {
  std::span<const double> x, y;
  std::span<const double> breaks, coef;
};

// Points of a spectrum nearest to the ends of the analysis range (0-based);
// an empty spectrum gives the empty window {0, -1}.
struct PcaWindow {
  int first = 0, last = 0;
};
PcaWindow pca_window(std::span<const double> x, double start, double end);

// NP: the nearest integer to the mean number of points of the windows.
int pca_point_count(std::span<const PcaWindow> windows);

// The data matrix D (np rows, one column per spectrum, column after
// column): on the common grid the splines at np equidistant x from start
// to end inclusive (np = 1: start), else np points of each spectrum from
// its window's first point. Empty when a spectrum without the grid has
// fewer than np points from there on.
std::vector<double> pca_matrix(std::span<const PcaSpectrum> spectra, std::span<const PcaWindow> windows, int np,
                               bool on_grid, double start, double end);

// Eigenvalues in decreasing order and, for n = 1..c-1 components, the
// indicator IND(n), F(n) and its significance Q(n) in percent.
// `f_infinite[n-1]` marks an F whose remaining eigenvalues sum to 0 with a
// positive λ(n) (Q 0). `ierr`: DSYMQL's convergence flag.
struct PcaResult {
  std::vector<double> eigenvalues, indicator, f, q;
  std::vector<bool> f_infinite;
  int ierr = 0;
};
PcaResult pca_statistics(std::span<const double> matrix, int np, int n_columns);

}  // namespace fit
