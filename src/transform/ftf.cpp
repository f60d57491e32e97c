// The forward Fourier transform of chi(k).
#include "transform/ftf.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>

#include "core/blocks/fftcom.h"
#include "core/console/msglin.h"
#include "numeric/csakm.h"
#include "numeric/csder.h"
#include "numeric/dcft.h"
#include "numeric/numfmt.h"

namespace transform {

// Worked example: kmin = 2 gives trunc(52.15) = 52, so first = 53; kmax = 15 gives last = 391 (k
// from 2.0326 to 14.995). A negative kmin gives first = 1. A kmax beyond 4096·dk, about 157, is
// cut to 4096.
GridPoints filled_grid_points(double kmin, double kmax) {
  return {std::max(0L, grid_index_below(kmin)) + 1, std::min(static_cast<long>(kGridPoints), grid_index_below(kmax))};
}

ForwardReport forward_transform(std::span<const double> k, std::span<const double> chi, double kmin,
                                double kmax, int weight, int kind, const ReferenceSplines& reference,
                                std::span<std::complex<double>> work, std::span<double> sine_table,
                                std::span<double> r, std::span<std::complex<double>> ft) {
  // FTF clamps n to kGridPoints before calling, which keeps these asserts true.
  assert(k.size() == chi.size() && k.size() <= static_cast<std::size_t>(kGridPoints));
  assert(work.size() >= static_cast<std::size_t>(kGridPoints));
  assert(r.size() >= static_cast<std::size_t>(kRPoints) && ft.size() >= static_cast<std::size_t>(kRPoints));
  ForwardReport report;
  const std::size_t n = k.size();
  if (n > 0) {
    report.data_first_k = k.front();
    report.data_last_k = k.back();
  }
  // The comparison is exact and is only reported; the transform goes ahead anyway.
  report.outside_data = n == 0 || k.front() > kmin || k.back() < kmax;

  // The signal's spline (none for fewer than two points: values 0).
  // Its coefficients in space kept between calls (one per thread): the
  // transform is redone at every change of a dialog and for every file of
  // a batch.
  thread_local std::vector<double> coef;
  // Clearing matters: with fewer than two points the spline stays empty and every s is 0.
  coef.clear();
  if (n >= 2) {
    // Four coefficients per point, read at 4·i by spline_value_quiet, with k itself as the
    // breakpoints.
    coef.resize(4 * n);
    numeric::DCSPCOF(k, chi, coef);
  }

  const auto [first, last] = filled_grid_points(kmin, kmax);
  report.first_point = first;
  report.last_point = last;

  std::complex<double>* grid = work.data();  // grid point i at grid[i - 1]
  // Zero outside the filled points.
  const std::complex<double> zero(0.0, 0.0);
  // Zeroes grid indices 0 to first−2; for example, first = 53 zeroes 52 entries. The min keeps a
  // first beyond 4096 inside the grid.
  std::fill(grid, grid + std::min<long>(first - 1, kGridPoints), zero);
  // Starts after the last filled point. When none is filled (last < first), it starts at first−1,
  // so the two fills together zero the whole grid with no gap.
  std::fill(grid + std::min<long>(std::max(last, first - 1), kGridPoints), grid + kGridPoints, zero);
  // One hint for the whole ascending walk, so each interval is found in a step or two.
  std::size_t signal_hint = 0;
  // The weighting keeps its own phase and amplitude hints from point to point, so one object
  // serves one walk only.
  GridWeighting weighting(weight, kind, reference);
  for (long i = first; i <= last; ++i) {
    const double kv = static_cast<double>(i) * kGridStep;
    bool outside = false;
    // kv falls outside the data's k values, for example when the data start at 3 but kmin is 2.
    // Such points get s = 0 and a note.
    const double s = n >= 2 ? spline_value_quiet(k, coef, kv, outside, signal_hint) : 0.0;
    if (outside) report.notes.push_back({TransformNote::kSignalOutside, kv, 0});
    grid[i - 1] = weighting(kv, s, &report.notes);
  }

  const std::array<int, 1> exponent = {kGridExponent};
  int table_exponent = kGridExponent;  // the table is built: use it unchanged
  // "A" is the analysis direction. The result replaces the grid in `work`, which FTF passes as
  // FFTCOM.CFFT.
  numeric::DCFT(work.first(kGridPoints), "A", exponent, 1, table_exponent, sine_table);

  for (int j = 0; j < kRPoints; ++j) {
    r[j] = j * kRStep;
    // Negating the imaginary part stores the conjugate, scaled by kTransformScale.
    ft[j] = {kTransformScale * work[j].real(), -kTransformScale * work[j].imag()};
  }
  return report;
}

GridWeighting::GridWeighting(int weight, int kind, const ReferenceSplines& reference)
    : weight_(weight), kind_(kind), reference_(reference) {}

std::complex<double> GridWeighting::operator()(double kv, double s, std::vector<TransformNote>* notes) {
  // The k-weight is applied before any correction.
  const double v = s * k_weight_factor(kv, weight_);
  // Every kind other than 0 takes the phase correction below, and only kind 2 also divides by the
  // amplitude. Any other value behaves like kind 1.
  if (kind_ == kNoCorrection) return {v, 0.0};
  bool outside = false;
  // A phase outside the reference's k values is 0, so the point passes with its phase uncorrected.
  const double phase =
      spline_value_quiet(reference_.phase_breaks, reference_.phase_coef, kv, outside, phase_hint_);
  if (outside && notes) notes->push_back({TransformNote::kPhaseOutside, kv, 0});
  double scaled = v;
  if (kind_ == kPhaseAmplitudeCorrection) {
    // An amplitude outside the reference's k values is 0, so the point is set to 0 below.
    const double amplitude = spline_value_quiet(reference_.amplitude_breaks, reference_.amplitude_coef, kv,
                                                outside, amplitude_hint_);
    if (outside && notes) notes->push_back({TransformNote::kAmplitudeOutside, kv, 0});
    // No value is defined where the reference amplitude is 0: the point
    // contributes nothing.
    scaled = amplitude != 0.0 ? v / amplitude : 0.0;
  }
  // Multiplies v by e^(−iφ).
  return {scaled * std::cos(phase), -scaled * std::sin(phase)};
}

ReferenceSplines reference_splines(std::span<const double> amplitude_breaks,
                                   std::span<const double> amplitude_coef,
                                   std::span<const double> phase_breaks,
                                   std::span<const double> phase_coef, int n_ref) {
  // A negative n_ref counts as 0, which empties every span, so both splines give 0.
  const std::size_t n = static_cast<std::size_t>(std::max(0, n_ref));
  auto cut = [n](std::span<const double> s, std::size_t per_point) {
    return s.first(std::min(s.size(), per_point * n));
  };
  ReferenceSplines reference;
  reference.amplitude_breaks = cut(amplitude_breaks, 1);
  reference.amplitude_coef = cut(amplitude_coef, 4);
  reference.phase_breaks = cut(phase_breaks, 1);
  reference.phase_coef = cut(phase_coef, 4);
  // A spline whose tables are shorter than n points is taken as none.
  if (reference.amplitude_breaks.size() < n || reference.amplitude_coef.size() < 4 * n)
    reference.amplitude_breaks = {};
  if (reference.phase_breaks.size() < n || reference.phase_coef.size() < 4 * n)
    reference.phase_breaks = {};
  return reference;
}

void write_transform_notes(std::span<const TransformNote> notes, std::span<const double> signal_k,
                           const ReferenceSplines& reference) {
  // Notes are written in the order the kernel made them.
  for (const TransformNote& note : notes) {
    switch (note.kind) {
      case TransformNote::kSignalOutside:
        // The note is replayed through DCSDER at the same k, so the message is DCSDER's own.
        numeric::DCSDER(0, note.k, signal_k, {});  // outside: writes its two lines
        break;
      case TransformNote::kPhaseOutside:
        numeric::DCSDER(0, note.k, reference.phase_breaks, {});
        break;
      case TransformNote::kAmplitudeOutside:
        numeric::DCSDER(0, note.k, reference.amplitude_breaks, {});
        break;
      case TransformNote::kZeroValue:
        // Only the inverse transform makes this note; the point is written in a width of 4.
        core::MSGLIN(" Both real and imaginary part zero for point:" + numeric::format_I(note.point, 4));
        break;
    }
  }
}

void FTF(std::span<const double> k, std::span<const double> chi, int n, double kmin, double kmax,
         int weight, int kind, std::span<const double> amplitude_breaks,
         std::span<const double> amplitude_coef, std::span<const double> phase_breaks,
         std::span<const double> phase_coef, int n_ref, std::span<double> r,
         std::span<std::complex<double>> ft, int& n_r) {
  // Example: n = 5000 with 4096 k values gives 4096; n = −3 gives 0 points.
  const std::size_t points =
      std::min({static_cast<std::size_t>(std::clamp(n, 0, kGridPoints)), k.size(), chi.size()});
  const std::span<const double> signal_k = k.first(points), signal_chi = chi.first(points);
  // Kind 0 never looks at the reference arguments, so they may be empty.
  const ReferenceSplines reference =
      kind == kNoCorrection
          ? ReferenceSplines{}
          : reference_splines(amplitude_breaks, amplitude_coef, phase_breaks, phase_coef, n_ref);

  // The range message comes before the spline is made: a repeated k value
  // ends the program only after it.
  const bool outside = points == 0 || signal_k.front() > kmin || signal_k.back() < kmax;
  // With no points, K(1) and K(end) are written as 0.
  if (outside) {
    const double first_k = points > 0 ? signal_k.front() : 0.0;
    const double last_k = points > 0 ? signal_k.back() : 0.0;
    core::MSGLIN("***** Error from FTF: k-range outside data range");
    core::MSGLIN("  KMIN  : " + numeric::format_F(kmin, 10, 5));
    core::MSGLIN("  KMAX  : " + numeric::format_F(kmax, 10, 5));
    core::MSGLIN("  K(1)  : " + numeric::format_F(first_k, 10, 5));
    core::MSGLIN("  K(end): " + numeric::format_F(last_k, 10, 5));
    // After the pause the transform still goes on.
    core::PRSRET(1);
  }
  // Only equal neighbouring k values are caught here.
  if (std::adjacent_find(signal_k.begin(), signal_k.end()) != signal_k.end()) {
    // DCSAKM reports the repeated k value and ends the program.
    std::vector<double> breaks(points), coef(4 * points);
    // Its result is not used; the call is made only for DCSAKM's report.
    numeric::DCSAKM(signal_k, signal_chi, breaks, coef);
  }

  // Uses the shared FFTCOM buffers: CFFT is overwritten, and SINTAB must already hold the built
  // table.
  core::Fftcom& buffers = core::FFTCOM;
  const ForwardReport report =
      forward_transform(signal_k, signal_chi, kmin, kmax, weight, kind, reference,
                        std::span<std::complex<double>>(buffers.CFFT),
                        std::span<double>(buffers.SINTAB), r, ft);
  // The notes come after the range message and the transform itself.
  write_transform_notes(report.notes, signal_k, reference);
  n_r = kRPoints;
}

}  // namespace transform
