/*
 * Turns up to ten spectra into principal-component statistics in four steps that feed one another.
 * pca_window finds each spectrum's analysis window with DRANK, and pca_point_count averages the
 * window sizes into NP. pca_matrix fills the data matrix column after column, either from the
 * splines on a common grid or from the points as read. pca_statistics takes the eigenvalues of DᵀD
 * from DSYMQL and derives IND, F and Q for each number of components.
 */
#include "fit/analysis/pca.h"

#include <algorithm>
#include <cmath>

#include "numeric/csder.h"
#include "numeric/drank.h"
#include "numeric/dsymql.h"
#include "numeric/fprob.h"

namespace fit {
namespace {

// The product matrix always has leading dimension 10; only its top-left c × c block is used.
constexpr int kLeadingDimension = 10;  // at most ten spectra

}  // namespace

PcaWindow pca_window(std::span<const double> x, double start, double end) {
  if (x.empty()) return {0, -1};
  return {numeric::DRANK(start, x), numeric::DRANK(end, x)};
}

int pca_point_count(std::span<const PcaWindow> windows) {
  if (windows.empty()) return 0;
  long total = 0;
  for (const PcaWindow& w : windows) total += w.last - w.first + 1;
  // lround rounds halves away from zero, so windows of 100 and 101 points give 101.
  return static_cast<int>(std::lround(static_cast<double>(total) / static_cast<double>(windows.size())));
}

std::vector<double> pca_matrix(std::span<const PcaSpectrum> spectra, std::span<const PcaWindow> windows, int np,
                               bool on_grid, double start, double end) {
  if (np < 1) return {};
  std::vector<double> d(static_cast<std::size_t>(np) * spectra.size());
  for (std::size_t c = 0; c < spectra.size(); ++c) {
    const PcaSpectrum& s = spectra[c];
    double* column = d.data() + c * static_cast<std::size_t>(np);
    if (on_grid) {
      for (int j = 0; j < np; ++j) {
        // E(j) = start + j (end - start)/(np - 1); one point samples start.
        const double x = np == 1 ? start : start + j * (end - start) / (np - 1);
        column[j] = numeric::DCSPVAL(x, s.breaks, s.coef);
      }
    } else {
      const int first = windows[c].first;
      if (first < 0 || first + np > static_cast<int>(s.y.size())) return {};
      std::copy_n(s.y.begin() + first, np, column);
    }
  }
  return d;
}

PcaResult pca_statistics(std::span<const double> matrix, int np, int n_columns) {
  PcaResult result;
  const int c = n_columns;
  if (c < 1) return result;
  // A = DᵀD, neither centred nor scaled.
  std::vector<double> a(kLeadingDimension * kLeadingDimension, 0.0);
  for (int g = 0; g < c; ++g)
    for (int h = 0; h <= g; ++h) {
      double sum = 0;
      for (int j = 0; j < np; ++j) sum += matrix[g * np + j] * matrix[h * np + j];
      a[h * kLeadingDimension + g] = a[g * kLeadingDimension + h] = sum;
    }
  std::vector<double> eval(c), work(c);
  result.ierr = 0;
  numeric::DSYMQL(a, kLeadingDimension, c, eval, work, result.ierr);
  result.eigenvalues.assign(eval.rbegin(), eval.rend());

  // Eigenvalues below 0 are round-off: they count as 0 here.
  std::vector<double> lambda(c);
  for (int m = 0; m < c; ++m) lambda[m] = std::max(result.eigenvalues[m], 0.0);
  const double r = np;
  // n runs from 1 to c − 1, so a single spectrum yields eigenvalues only.
  for (int n = 1; n < c; ++n) {
    double rest = 0, degrees = 0;
    for (int m = n + 1; m <= c; ++m) {
      rest += lambda[m - 1];
      // For r = 100, c = 3 and n = 1, m = 2 adds 99·2 and m = 3 adds 98·1, so degrees is 296.
      degrees += (r - m + 1) * (c - m + 1);
    }
    // S(n) = Σ λ(m) / (r c (c − n)); IND(n) = √(n S(n)) / (c − n)².
    const double s = rest / (r * c * (c - n));
    result.indicator.push_back(std::sqrt(n * s) / ((c - n) * (c - n)));
    const double reduced = lambda[n - 1] / ((r - n + 1) * (c - n + 1));
    if (rest > 0) {
      const double f = reduced / (rest / degrees);
      result.f.push_back(f);
      result.f_infinite.push_back(false);
      result.q.push_back(100 * numeric::FPROB(f, 1, c - n));
    } else {
      const bool infinite = lambda[n - 1] > 0;
      result.f.push_back(infinite ? HUGE_VAL : 0.0);
      result.f_infinite.push_back(infinite);
      result.q.push_back(infinite ? 0.0 : 100.0);
    }
  }
  return result;
}

}  // namespace fit
