/*
 * Analyses one filtered shell by the ratio method against a reference shell of known coordination
 * and distance. reference_splines fits splines to the reference phase and amplitude over k,
 * sharing one breakpoint array. estimate_edge_shift aligns the data phase to the reference and
 * yields E0, and analysis_range picks the points. fit_phase and then fit_amplitude fill three rows
 * of results, and the curve builders draw the data against each row's model. fit_amplitude reads
 * the distances that fit_phase stored, so the phase fit must come first; row 0 holds R alone, row
 * 1 adds C3, and row 2 takes both from row 1 and adds C4.
 */
#include "fit/analysis/single_shell.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numeric/csakm.h"
#include "numeric/csder.h"
#include "numeric/dhfti.h"
#include "numeric/drank.h"
#include "numeric/pntrng.h"
#include "transform/dk_cor.h"

namespace fit {
namespace {

// E − E0 = k²/0.26246753423 in eV: the inverse of DK_COR's 2m/ħ².
constexpr double kK2ToEnergy = 3.8099950263703892;

double shifted(double k, double e0) { return transform::DK_COR(k, e0); }

}  // namespace

// Both calls write the same breaks array, which reference_phase and reference_amplitude then
// share.
ReferenceSplines reference_splines(const ShellReference& reference) {
  const std::size_t n = reference.k.size();
  ReferenceSplines splines;
  splines.breaks.resize(n);
  splines.phase_coef.resize(4 * n);
  splines.amplitude_coef.resize(4 * n);
  numeric::DCSAKM(reference.k, reference.phase, splines.breaks, splines.phase_coef);
  numeric::DCSAKM(reference.k, reference.amplitude, splines.breaks, splines.amplitude_coef);
  return splines;
}

double reference_phase(const ReferenceSplines& splines, double k) {
  return numeric::DCSPVAL(k, splines.breaks, splines.phase_coef);
}

double reference_amplitude(const ReferenceSplines& splines, double k) {
  return numeric::DCSPVAL(k, splines.breaks, splines.amplitude_coef);
}

void reference_as_data(const ShellReference& reference, std::span<double> amplitude, std::span<double> phase) {
  const double n = reference.coordination, r = reference.distance;
  for (std::size_t i = 0; i < reference.k.size(); ++i) {
    const double k = reference.k[i];
    // The reference stores the shell amplitude as k·A·R²/N and the phase
    // less 2kR; this undoes both.
    amplitude[i] = k != 0 && r != 0 ? n * reference.amplitude[i] / (k * r * r) : 0.0;
    phase[i] = reference.phase[i] + 2 * k * r;
  }
}

EdgeEstimate estimate_edge_shift(std::span<const double> k, std::span<double> phase, double k_asked,
                                 const ShellReference& reference, const ReferenceSplines& splines) {
  EdgeEstimate e;
  const double r_ref = reference.distance;
  e.data_point = numeric::DRANK(k_asked, k);
  e.data_k = k[e.data_point];
  // The data phase moves by whole turns of 2π toward the reference total phase. A gap of 12.7 rad
  // is 2.02 turns, so 4π is added to every point of the caller's array.
  const double turns =
      (reference_phase(splines, e.data_k) + 2 * r_ref * e.data_k - phase[e.data_point]) / (2 * std::numbers::pi);
  e.turns = static_cast<int>(std::round(turns));
  if (e.turns != 0)
    for (double& p : phase) p += 2 * e.turns * std::numbers::pi;
  e.data_phase = phase[e.data_point];

  const std::size_t n_ref = reference.k.size();
  std::vector<double> total(n_ref);
  for (std::size_t j = 0; j < n_ref; ++j) total[j] = 2 * r_ref * reference.k[j] + reference.phase[j];
  // Next the search finds the reference k whose total phase 2Rref·k + φ equals the data phase,
  // from the nearest point and linear interpolation to its neighbour.
  e.reference_point = numeric::DRANK(e.data_phase, total);
  e.reference_k = reference.k[e.reference_point];
  e.reference_total = total[e.reference_point];
  int j = e.reference_point;
  // DRANK gives the nearest point; stepping back when the phase lies below it makes j the lower
  // end of the bracketing pair.
  if (e.data_phase < total[j]) --j;
  // The interval j, j+1 must lie inside the reference.
  j = std::clamp(j, 0, std::max(0, static_cast<int>(n_ref) - 2));
  if (n_ref >= 2) {
    e.k_estimate = reference.k[j] + (reference.k[j + 1] - reference.k[j]) * (e.data_phase - total[j]) /
                                        (total[j + 1] - total[j]);
  } else {
    // A one-point reference has no interval to interpolate.
    e.k_estimate = reference.k[j];
  }
  e.total_at_estimate = reference_phase(splines, e.k_estimate) + 2 * r_ref * e.k_estimate;
  // A k_estimate of 5.1 against a data k of 5 gives 3.81·(26.01 − 25) ≈ 3.85 eV.
  e.e0 = kK2ToEnergy * (e.k_estimate * e.k_estimate - e.data_k * e.data_k);
  // k_check applies the E0 just found to the data k.
  e.k_check = shifted(e.data_k, e.e0);
  return e;
}

LinearFit least_squares(const std::vector<std::vector<double>>& columns, std::span<const double> y) {
  LinearFit fit;
  const int m = static_cast<int>(y.size()), n = static_cast<int>(columns.size());
  fit.points = m;
  fit.coefficients.assign(static_cast<std::size_t>(n), 0.0);
  // Fewer points than unknowns, or no columns at all, returns done false with zero coefficients.
  if (m < n || n == 0) return fit;
  std::vector<double> a(static_cast<std::size_t>(m) * n);
  // Each column must hold exactly m values; they are laid out column after column for DHFTI.
  for (int c = 0; c < n; ++c) std::copy(columns[c].begin(), columns[c].end(), a.begin() + c * m);
  const int ldb = std::max(m, n);
  std::vector<double> b(static_cast<std::size_t>(ldb), 0.0);
  std::copy(y.begin(), y.end(), b.begin());
  std::vector<double> rnorm(1), h(static_cast<std::size_t>(n));
  std::vector<int> ip(static_cast<std::size_t>(n));
  int krank = 0;
  numeric::DHFTI(a, m, m, n, b, ldb, 1, 0.0, krank, rnorm, h, ip);
  // DHFTI leaves the solution in the first n entries of b.
  std::copy(b.begin(), b.begin() + n, fit.coefficients.begin());
  fit.done = true;
  return fit;
}

ShellRange analysis_range(std::span<const double> k, double ka, double kb) {
  const numeric::PointRange points = numeric::PNTRNG(k, ka, kb, 1);
  // A negative end from PNTRNG gives the default range.
  if (points.first < 0 || points.last < 0) return {};
  return {points.first, points.last};
}

PhaseFits fit_phase(std::span<const double> k, std::span<const double> phase, ShellRange range,
                    const ReferenceSplines& splines, double e0, ShellRows& rows) {
  std::vector<double> y, two_k, cubic;
  for (int i = range.first; i <= range.last; ++i) {
    // y is the data phase less the reference phase at the shifted k. It is fitted first as 2kR and
    // then as 2kR − (4/3)C3k³.
    y.push_back(phase[i] - reference_phase(splines, shifted(k[i], e0)));
    two_k.push_back(2 * k[i]);
    cubic.push_back(-4.0 / 3.0 * k[i] * k[i] * k[i]);
  }
  PhaseFits fits;
  fits.distance = least_squares({two_k}, y);
  // Rows change only when a fit succeeds; row 2's C3 is copied from the same fit.
  if (fits.distance.done) rows[0].r = fits.distance.coefficients[0];
  fits.distance_c3 = least_squares({two_k, cubic}, y);
  if (fits.distance_c3.done) {
    rows[1].r = fits.distance_c3.coefficients[0];
    rows[1].c3 = rows[2].c3 = fits.distance_c3.coefficients[1];
  }
  return fits;
}

AmplitudeFits fit_amplitude(std::span<const double> k, std::span<const double> amplitude, ShellRange range,
                            const ShellReference& reference, const ReferenceSplines& splines, double e0,
                            ShellRows& rows) {
  const double n_ref = reference.coordination, r_ref = reference.distance;
  AmplitudeFits fits;
  std::vector<double> ones, k2, k4;
  for (int i = range.first; i <= range.last; ++i) {
    // The reference amplitude is brought into the data's form by Nref/(Rref²k), as in
    // reference_as_data.
    const double a_ref = reference_amplitude(splines, shifted(k[i], e0)) * n_ref / (r_ref * r_ref * k[i]);
    // The logarithm needs both amplitudes positive.
    if (!(amplitude[i] > 0 && a_ref > 0 && std::isfinite(a_ref))) continue;
    fits.k.push_back(k[i]);
    fits.log_ratio.push_back(std::log(amplitude[i] / a_ref));
    ones.push_back(1.0);
    k2.push_back(k[i] * k[i]);
    k4.push_back(k[i] * k[i] * k[i] * k[i]);
  }
  // N = Nref (R/Rref)² e^c0 with the row's own R.
  const auto coordination = [&](double r, double c0) { return n_ref * (r / r_ref) * (r / r_ref) * std::exp(c0); };
  fits.quadratic = least_squares({ones, k2}, fits.log_ratio);
  if (fits.quadratic.done) {
    const double c0 = fits.quadratic.coefficients[0], c1 = fits.quadratic.coefficients[1];
    for (int row = 0; row < 2; ++row) {
      rows[row].n = coordination(rows[row].r, c0);
      // ln ratio = c0 + c1k², so σ² is −c1/2; rows 0 and 1 share it, but each scales N with its
      // own R.
      rows[row].sigma2 = -c1 / 2;
    }
  }
  fits.quartic = least_squares({ones, k2, k4}, fits.log_ratio);
  if (fits.quartic.done) {
    const std::vector<double>& c = fits.quartic.coefficients;
    rows[2].r = rows[1].r;
    rows[2].c3 = rows[1].c3;
    rows[2].n = coordination(rows[2].r, c[0]);
    rows[2].sigma2 = -c[1] / 2;
    // The k⁴ term is (2/3)C4, so C4 is 1.5·c2; row 2 takes R and C3 from row 1.
    rows[2].c4 = 1.5 * c[2];
  }
  return fits;
}

namespace {

// A plot of `n_curves` curves over the range, every curve on the k of the range.
ShellPlot curves_over(std::span<const double> k, ShellRange range, int n_curves) {
  ShellPlot plot;
  // Every curve gets its own copy of the range's k values; y starts empty.
  plot.x.assign(n_curves, std::vector<double>(k.begin() + range.first, k.begin() + range.first + range.size()));
  plot.y.assign(n_curves, std::vector<double>());
  return plot;
}

}  // namespace

ShellPlot argument_curves(std::span<const double> k, std::span<const double> phase, ShellRange range,
                          const ReferenceSplines& splines, double e0, const ShellRows& rows) {
  ShellPlot plot = curves_over(k, range, 3);
  for (int i = range.first; i <= range.last; ++i) {
    const double phi = reference_phase(splines, shifted(k[i], e0)), k3 = k[i] * k[i] * k[i];
    plot.y[0].push_back(phase[i]);
    // The curves are the data phase, the reference with row 0's R, and the reference with row 1's
    // R and C3.
    plot.y[1].push_back(phi + 2 * k[i] * rows[0].r);
    plot.y[2].push_back(phi + 2 * k[i] * rows[1].r - 4.0 / 3.0 * rows[1].c3 * k3);
  }
  return plot;
}

ShellPlot phase_curves(std::span<const double> k, std::span<const double> phase, ShellRange range,
                       const ReferenceSplines& splines, double e0, const ShellRows& rows) {
  ShellPlot plot = curves_over(k, range, 3);
  for (int i = range.first; i <= range.last; ++i) {
    const double k3 = k[i] * k[i] * k[i];
    // Each data phase with 2kR removed, beside the reference phase itself.
    plot.y[0].push_back(phase[i] - 2 * k[i] * rows[0].r);
    plot.y[1].push_back(reference_phase(splines, shifted(k[i], e0)));
    plot.y[2].push_back(phase[i] - 2 * k[i] * rows[1].r + 4.0 / 3.0 * rows[1].c3 * k3);
  }
  return plot;
}

ShellPlot amplitude_curves(std::span<const double> k, std::span<const double> amplitude, ShellRange range,
                           const ReferenceSplines& splines, double e0, const ShellRows& rows) {
  // Curve 0 is the data amplitude; curves 1 to 3 are the models of rows 0 to 2.
  ShellPlot plot = curves_over(k, range, 4);
  for (int i = range.first; i <= range.last; ++i) {
    const double ar = reference_amplitude(splines, shifted(k[i], e0)), k2 = k[i] * k[i];
    plot.y[0].push_back(amplitude[i]);
    for (int row = 0; row < 3; ++row) {
      const ShellRow& s = rows[row];
      // A(k) = N/(kR²)·Ar(k')·exp(−2σ²k² + (2/3)C4k⁴); C4 is 0 in rows 2 and 3.
      const double exponent = 2.0 / 3.0 * s.c4 * k2 * k2 - 2 * s.sigma2 * k2;
      plot.y[row + 1].push_back(s.n / (k[i] * s.r * s.r) * ar * std::exp(exponent));
    }
  }
  return plot;
}

ShellPlot log_ratio_curves(std::span<const double> k, ShellRange range, const AmplitudeFits& last_fit,
                           const ShellReference& reference, const ShellRows& rows) {
  ShellPlot plot = curves_over(k, range, 4);
  // The x values become k². Curve 0 is refilled with only the points the last amplitude fit kept,
  // so its length can differ from the model curves.
  for (std::vector<double>& x : plot.x)
    for (double& v : x) v *= v;
  plot.x[0].clear();
  for (std::size_t i = 0; i < last_fit.k.size(); ++i) {
    plot.x[0].push_back(last_fit.k[i] * last_fit.k[i]);
    plot.y[0].push_back(last_fit.log_ratio[i]);
  }
  const double n_ref = reference.coordination, r_ref = reference.distance;
  for (int i = range.first; i <= range.last; ++i) {
    const double k2 = k[i] * k[i];
    for (int row = 0; row < 3; ++row) {
      const ShellRow& s = rows[row];
      // ln(Rref²N/(Nref R²)) − 2σ²k² + (2/3)C4k⁴
      plot.y[row + 1].push_back(std::log(r_ref * r_ref * s.n / (n_ref * s.r * s.r)) - 2 * s.sigma2 * k2 +
                                2.0 / 3.0 * s.c4 * k2 * k2);
    }
  }
  return plot;
}

}  // namespace fit
