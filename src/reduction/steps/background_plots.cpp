/*
 * Draws the three plots of the Background dialog and computes the transform magnitude shown in the
 * third. BGPLOT clears the chosen picture and fills two or three curve columns of x and y, each
 * kColumn floats long, before handing them to PLCURV or PLCUR1. Kind 1 overlays the measured curve
 * with the background mapped from k to energy. Kind 2 overlays the k-weighted chi with bg' and
 * bg'' rescaled to its span. Any other kind plots FTBCK, which can read a reference file, fit
 * amplitude and phase splines with DCSAKM, run FTF in double and return |FT|.
 */
#include "reduction/steps/background_plots.h"

#include <algorithm>
#include <complex>
#include <cmath>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/console/errbox.h"
#include "core/console/rngchk.h"
#include "core/files/rdref.h"
#include "kit/graphics/graphics.h"
#include "numeric/csakm.h"
#include "plot/plcurv.h"
#include "reduction/steps/background.h"
#include "reduction/steps/measurement.h"
#include "transform/ftf.h"
#include "transform/selref.h"

namespace reduction {
namespace {

// Each plotted curve takes one column of this many floats in x and y, so curve c starts at c *
// kColumn.
constexpr std::size_t kColumn = plot::kCurveColumn;

// Maximum minus minimum of a curve.
float span_of(std::span<const float> values) {
  // An empty curve has span 0, which the rescaling below treats as "leave unscaled".
  if (values.empty()) return 0.0f;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return *high - *low;
}

}  // namespace

// Fields are {kind, start, end, weight}. For example, evkmin = 10 gives plot 1 from 5 to 210 eV
// with weight 0, plot 2 from k 1 to 25 with weight 1, and plot 3 from R 0 to 5 with weight 1.
BackgroundPlotState default_background_plots(float evkmin) {
  BackgroundPlotState state;
  state.plot[0] = {1, evkmin - 5.0f, evkmin + 200.0f, 0};
  state.plot[1] = {2, 1.0f, 25.0f, 1};
  state.plot[2] = {3, 0.0f, 5.0f, 1};
  return state;
}

void BGPLOT(int picture, const BackgroundPlot& p, const BackgroundPlotState& state,
            const BackgroundCurves& curves) {
  kit::IGrSelect(kit::kTargetPicture, picture);
  kit::IGrAreaClear();
  const std::size_t n = curves.k.size();
  // Room for three columns whatever the kind; the transform branch writes into the same buffers
  // through FTBCK.
  std::vector<float> x(3 * kColumn), y(3 * kColumn);
  if (p.kind == 1) {
    // Curve 1 holds every measured point, and curve 2 holds the n background points.
    const int points[2] = {static_cast<int>(curves.x.size()), static_cast<int>(n)};
    std::copy(curves.x.begin(), curves.x.end(), x.begin());
    std::copy(curves.yn.begin(), curves.yn.end(), y.begin());
    for (std::size_t i = 0; i < n; ++i) {
      // The background's k grid is turned into energy so both curves share the energy axis.
      x[kColumn + i] = energy_of_k(curves.k[i]);
      y[kColumn + i] = curves.bg[i];
    }
    const int flags[2] = {1, 1};
    plot::PLCURV(x, y, 2, points, flags, "", "Energy (eV)", "MuX", p.start, p.end);
  } else if (p.kind == 2) {
    // Without k points nothing is drawn, though the picture has already been cleared.
    if (n == 0) return;
    // The axis range is clipped to the k grid: asking for 1..25 with k running 2..14 plots 2..14.
    const float start = std::max(p.start, curves.k.front()), end = std::min(p.end, curves.k.back());
    std::vector<float> weighted(n);
    for (std::size_t i = 0; i < n; ++i)
      weighted[i] = std::pow(curves.k[i], static_cast<float>(p.weight)) * curves.chi[i];
    // The derivatives scaled to the span of the weighted chi.
    const float chi_span = span_of(weighted);
    const float span1 = span_of(curves.bg1), span2 = span_of(curves.bg2);
    // For example, a weighted chi spanning 0.8 and a bg' spanning 0.02 give f1 = 40, so bg' is
    // drawn 40 times taller; a flat derivative (span 0) keeps its own scale.
    const float f1 = span1 == 0.0f ? 1.0f : chi_span / span1;
    const float f2 = span2 == 0.0f ? 1.0f : chi_span / span2;
    // All three curves share the k grid as x.
    for (std::size_t c = 0; c < 3; ++c) std::copy(curves.k.begin(), curves.k.end(), x.begin() + c * kColumn);
    for (std::size_t i = 0; i < n; ++i) {
      y[i] = weighted[i];
      y[kColumn + i] = f1 * curves.bg1[i];
      y[2 * kColumn + i] = f2 * curves.bg2[i];
    }
    const int points[3] = {static_cast<int>(n), static_cast<int>(n), static_cast<int>(n)};
    const int flags[3] = {1, 1, 1};
    plot::PLCURV(x, y, 3, points, flags, "", "k (1/\xC5)", "Chi", start, end);
  } else {
    // FTBCK fills x with R and y with |FT| and returns how many of those values are valid.
    const int points = FTBCK(state, p.weight, curves.k, curves.chi, x, y);
    plot::PLCUR1(x, y, points, "", "R (\xC5)", "FT", p.start, p.end);
  }
}

int FTBCK(const BackgroundPlotState& state, int weight, std::span<const float> k, std::span<const float> chi,
          std::span<float> r_out, std::span<float> ft_out) {
  const std::size_t n = k.size();
  // A local copy, so a reference that fails the check can drop to no correction without touching
  // the state.
  int kind = state.correction;
  const std::size_t capacity = core::kMaxPoints;
  // Sized to capacity; Rdref fills the first n_ref entries.
  std::vector<double> ref_k(capacity), ref_chi(capacity), amplitude(capacity), phase(capacity);
  std::vector<double> amplitude_breaks, amplitude_coef, phase_breaks, phase_coef;
  int n_ref = 0;
  if (kind != transform::kNoCorrection) {
    const std::string name = without_trailing_blanks(state.reference);
    core::ReferenceHeader header;
    core::Rdref(name, header, {ref_k, ref_chi, amplitude, phase}, n_ref);
    // Guards the reads of ref_k when the file gave no points.
    const double data_first = n_ref > 0 ? ref_k[0] : 0.0;
    const double data_last = n_ref > 0 ? ref_k[static_cast<std::size_t>(n_ref) - 1] : 0.0;
    // The reference needs at least two points, and RNGCHK must accept the FT k range against the
    // reference's k range; otherwise an error box is shown and the transform goes on uncorrected.
    if (n_ref < 2 || !core::RNGCHK(state.ft_kmin, state.ft_kmax, data_first, data_last, "FT start", "FT end",
                                   "Data sta", "Data end")) {
      core::ERRBOX(name + "does not have the required data range");
      kind = transform::kNoCorrection;
    } else {
      const std::size_t m = static_cast<std::size_t>(n_ref);
      // DCSAKM gets room for m breakpoints and four coefficients per breakpoint.
      amplitude_breaks.resize(m);
      phase_breaks.resize(m);
      amplitude_coef.resize(4 * m);
      phase_coef.resize(4 * m);
      const std::span<const double> ks = std::span(ref_k).first(m);
      numeric::DCSAKM(ks, std::span(amplitude).first(m), amplitude_breaks, amplitude_coef);
      numeric::DCSAKM(ks, std::span(phase).first(m), phase_breaks, phase_coef);
    }
  }
  const std::vector<double> kd(k.begin(), k.end()), chid(chi.begin(), chi.end());
  std::vector<double> r(transform::kRPoints);
  std::vector<std::complex<double>> ft(transform::kRPoints);
  int n_r = 0;
  // Without correction the spline vectors stay empty and n_ref stays 0.
  transform::FTF(kd, chid, static_cast<int>(n), state.ft_kmin, state.ft_kmax, weight, kind, amplitude_breaks,
                 amplitude_coef, phase_breaks, phase_coef, n_ref, r, ft, n_r);
  // Only the magnitude goes out, hypot(re, im), so 3+4i gives 5; r_out and ft_out must hold n_r
  // values.
  for (int j = 0; j < n_r; ++j) {
    r_out[static_cast<std::size_t>(j)] = static_cast<float>(r[static_cast<std::size_t>(j)]);
    const std::complex<double> value = ft[static_cast<std::size_t>(j)];
    ft_out[static_cast<std::size_t>(j)] = static_cast<float>(std::hypot(value.real(), value.imag()));
  }
  return n_r;
}

bool choose_background_reference(std::string& name) {
  std::string chosen = name;
  // SELREF works on a 32-character field padded with blanks, so longer names are cut to 32.
  chosen.resize(32, ' ');
  transform::SELREF(chosen);
  name = without_trailing_blanks(chosen);
  // True only when the trimmed name is longer than four characters.
  return name.size() > 4;
}

}  // namespace reduction
