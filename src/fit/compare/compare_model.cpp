/*
 * Works out the figures of one compared model. model_chi adds up the per-shell chi(k) that CALCHI
 * writes into a zeroed output. chi_model_figures and transform_model_figures both use
 * table_figures, which takes Nall from CALNID, finds the points of the model's range with PNTRNG,
 * gets eps2 from a reduced chi-square callback and Q from CALQ. add_ftest_figures then fills the
 * F-test block: nu, eps2, chi0 and S_w. For chi data every figure is taken over the k points; for
 * .FT data eps2 comes from the R grid, while chi0 and S_w still use the k points.
 */
#include "fit/compare/compare_model.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "fit/engine/fit_statistics.h"
#include "numeric/pntrng.h"

namespace fit {

// first..last must lie inside k. chish needs n_shells·k.size() entries, because CALCHI is given
// k.size() as its leading dimension.
ModelNotes model_chi(std::span<const double> k, std::span<const ShellReference> references,
                     std::span<const double> params, int n_shells, int first, int last,
                     std::span<double> chish, std::span<double> model_chi) {
  const int ldk = static_cast<int>(k.size());
  assert(model_chi.size() >= k.size() && chish.size() >= k.size() * std::max(n_shells, 0));
  // The whole output is cleared before the sum, because the loop below only adds at first..last;
  // every other point has to read 0.
  std::fill(model_chi.begin(), model_chi.end(), 0.0);
  const ModelNotes notes = CALCHI(k, references, params, n_shells, first, last, ldk, chish);
  for (int s = 0; s < n_shells; ++s) {
    // chish is laid out shell by shell with stride ldk. With 100 k points, shell s = 2 at point i
    // = 10 is entry 2·100 + 10 = 210.
    for (int i = first; i <= last; ++i) model_chi[i] += chish[s * ldk + i];
  }
  return notes;
}

namespace {

// chi0 and S_w over the points of the model's k range; nu = Nall − Nfree.
void add_ftest_figures(ModelFigures& figures, const CompareSlot& slot, int first, int last,
                       std::span<const double> k, std::span<const double> data,
                       std::span<const double> errors, std::span<const double> model) {
  // nu and eps2 are set even when the range is empty, so the F-test always sees the table's
  // degrees of freedom; eps2 may be kUndefinedFigure here.
  figures.ftest.nu = figures.nall - slot.nfree;
  figures.ftest.eps2 = figures.eps2;
  // An empty range (first −1, or last < first) leaves chi0 and S_w at their zero defaults.
  if (first < 0 || last < first) return;
  // The range is inclusive: first 3, last 10 gives n = 8 points for each subspan.
  const std::size_t n = static_cast<std::size_t>(last - first + 1);
  figures.ftest.chi0 = CHISQ(static_cast<int>(n), data.subspan(first, n),
                             model.subspan(first, n), errors.subspan(first, n));
  figures.ftest.sums = residual_power_sums(k.subspan(first, n), data.subspan(first, n),
                                           model.subspan(first, n));
}

}  // namespace

namespace {

// Nall, and eps2 = `reduced(first, n)` over the points of `grid` around
// [lo, hi] with Q = CALQ(nu·eps2, nu).
template <class Reduced>
ModelFigures table_figures(const CompareSlot& slot, std::span<const double> grid, double lo,
                           double hi, Reduced&& reduced) {
  ModelFigures figures;
  figures.eps2 = kUndefinedFigure;  // until the range holds points
  // Nall depends only on the slot's k and R ranges, never on how many grid points fall inside
  // them.
  figures.nall = CALNID(slot.kmin, slot.kmax, slot.rmin, slot.rmax);
  const numeric::PointRange range = numeric::PNTRNG(grid, lo, hi, 1);
  figures.first = range.first;
  figures.last = range.last;
  // The callback is called only for a non-empty range, and it gets an offset and a count, not two
  // indices.
  if (range.first >= 0 && range.last >= range.first) {
    figures.eps2 = reduced(static_cast<std::size_t>(range.first),
                           static_cast<std::size_t>(range.last - range.first + 1));
  }
  // Nall is a double, so nu can be fractional, e.g. 46.6 − 12 = 34.6.
  const double nu = figures.nall - slot.nfree;
  // Without degrees of freedom CALQ still says so; a Q of an undefined
  // eps2 is undefined too.
  if (nu < 0.5 || std::isfinite(figures.eps2)) figures.q = CALQ(nu * figures.eps2, nu);
  // When nu < 0.5 and eps2 is undefined, CALQ above still runs so that its message appears; its
  // result is then replaced here.
  if (!std::isfinite(figures.eps2)) figures.q = kUndefinedFigure;
  return figures;
}

}  // namespace

ModelFigures chi_model_figures(const CompareSlot& slot, std::span<const double> k,
                               std::span<const double> data, std::span<const double> errors,
                               std::span<const double> model) {
  // The callback's offsets index the k grid, so data, model and errors are sliced over the same
  // points that PNTRNG found.
  ModelFigures figures =
      table_figures(slot, k, slot.kmin, slot.kmax, [&](std::size_t first, std::size_t n) {
        return RCHISQ(slot.nfree, CALNID(slot.kmin, slot.kmax, slot.rmin, slot.rmax),
                      static_cast<int>(n), data.subspan(first, n), model.subspan(first, n),
                      errors.subspan(first, n));
      });
  // The F-test figures use the same k points as eps2.
  add_ftest_figures(figures, slot, figures.first, figures.last, k, data, errors, model);
  return figures;
}

ModelFigures transform_model_figures(const CompareSlot& slot, std::span<const double> k,
                                     std::span<const double> data,
                                     std::span<const double> errors,
                                     std::span<const double> model, std::span<const double> r,
                                     std::span<const std::complex<double>> ft_data,
                                     std::span<const std::complex<double>> ft_model,
                                     std::span<const std::complex<double>> ft_errors) {
  // Here the callback's offsets index the R grid, and they slice the three complex arrays.
  ModelFigures figures =
      table_figures(slot, r, slot.rmin, slot.rmax, [&](std::size_t first, std::size_t n) {
        return RCHISZ(slot.nfree, CALNID(slot.kmin, slot.kmax, slot.rmin, slot.rmax),
                      static_cast<int>(n), ft_data.subspan(first, n),
                      ft_model.subspan(first, n), ft_errors.subspan(first, n));
      });
  // A separate k range is needed, because figures.first and figures.last hold R indices in this
  // path and stay in the result.
  const numeric::PointRange k_range = numeric::PNTRNG(k, slot.kmin, slot.kmax, 1);
  add_ftest_figures(figures, slot, k_range.first, k_range.last, k, data, errors, model);
  return figures;
}

}  // namespace fit
