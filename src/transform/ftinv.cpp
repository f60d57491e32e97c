// The inverse Fourier transform and the amplitude and phase of chi(k).
#include "transform/ftinv.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>

#include "core/blocks/fftcom.h"
#include "numeric/dcft.h"
#include "transform/ftf.h"

namespace transform {
namespace {

// Half of the unwrap threshold and the offsets are multiples of this.
constexpr double kPi = std::numbers::pi;
constexpr double kOnGrid = 1.0e-8;  // keeps an R on the grid from falling one point short

// The phase offset where Re Z = X and Im Z = Y: 3π/2 for X < 0, 5π/2 for
// X > 0 > Y, π/2 for X > 0 < Y; unchanged otherwise.
void update_offset(double x, double y, double& offset) {
  if (x < 0.0) {
    offset = 1.5 * kPi;
  } else if (x > 0.0 && y < 0.0) {
    offset = 2.5 * kPi;
  } else if (x > 0.0 && y > 0.0) {
    offset = 0.5 * kPi;
  }
}

}  // namespace

RWindow r_window(double rmin, double rmax) {
  // Worked example: rmin = 1.0 gives 50.0000005, which truncates to 50, so first = 51 (R = 1.00).
  // rmax = 3.0 gives last = 152 (R = 3.02), one point beyond rmax.
  return {static_cast<long>(50.0 * (rmin + kOnGrid)) + 1,
          static_cast<long>(50.0 * (rmax + kOnGrid)) + 2};
}

KOutput k_output(double kmin, double kmax) {
  // Worked example: kmin = 2 and kmax = 15 give first = 52 and count = 391 − 52 + 2 = 341, that is
  // grid points 52 to 392. A kmax below kmin gives a count of 0.
  const long first = std::max(0L, grid_index_below(kmin));
  return {first, std::max(0L, grid_index_below(kmax) - first + 2)};
}

void unwrap_phase(std::span<double> phase) {
  double shift = 0.0;
  // A drop of more than 1.9π between neighbours adds 2π to that point and to every later one. For
  // example, 6.2 followed by 0.1 becomes 6.2 and 6.383. Rises are left as they are.
  for (std::size_t j = 1; j < phase.size(); ++j) {
    phase[j] += shift;
    if (phase[j - 1] - phase[j] > 1.9 * kPi) {
      phase[j] += 2.0 * kPi;
      shift += 2.0 * kPi;
    }
  }
}

InverseReport inverse_transform(std::span<const std::complex<double>> ft, double rmin, double rmax,
                                int weight, int kind, const ReferenceSplines& reference, double kmin,
                                double kmax, double& phase_offset,
                                std::span<std::complex<double>> work, std::span<double> sine_table,
                                std::span<double> k_out, std::span<double> chi_out,
                                std::span<double> amplitude_out, std::span<double> phase_out) {
  assert(work.size() >= static_cast<std::size_t>(kGridPoints));
  InverseReport report;

  // 1. The window, the scale undone: 4096/60 = 68.27.
  const RWindow window = r_window(rmin, rmax);
  // At most ft.size() points can be read; FTINV has already cut ft to n_ft.
  const long readable = static_cast<long>(std::min(ft.size(), static_cast<std::size_t>(kGridPoints)));
  // The window is cut to points 1 to readable; an empty window leaves the grid all zero.
  const long first = std::max(1L, window.first), last = std::min(readable, window.last);
  // The whole grid is zeroed, so points outside the window contribute nothing.
  std::fill(work.begin(), work.begin() + kGridPoints, std::complex<double>(0.0, 0.0));
  constexpr double unscale = kGridPoints / kTransformScale;
  // Taking the conjugate and multiplying by 4096/60 undoes the forward transform's conjugate, its
  // factor 60 and its 1/4096.
  for (long j = first; j <= last; ++j) work[j - 1] = unscale * std::conj(ft[j - 1]);

  // 2. Synthesis, no factor.
  const std::array<int, 1> exponent = {kGridExponent};
  int table_exponent = kGridExponent;
  // "S" runs the synthesis in place on CFFT, using the prebuilt SINTAB.
  numeric::DCFT(work.first(kGridPoints), "S", exponent, 1, table_exponent, sine_table);

  // 3. Weight and correction removed; amplitude and phase.
  const KOutput out = k_output(kmin, kmax);
  const std::size_t capacity =
      std::min({k_out.size(), chi_out.size(), amplitude_out.size(), phase_out.size()});
  // Output is cut to the smallest of the four output spans.
  const std::size_t n = std::min(static_cast<std::size_t>(out.count), capacity);
  std::size_t phase_hint = 0, amplitude_hint = 0;
  for (std::size_t J = 0; J < n; ++J) {
    const long g = out.first_grid_point + static_cast<long>(J);
    const double kv = static_cast<double>(g) * kGridStep;
    k_out[J] = kv;
    double a = 1.0, phi = 0.0;
    bool outside = false;
    if (kind == kPhaseAmplitudeCorrection) {
      // An amplitude outside the reference gives a = 0, so the point becomes Z = 0 and also gets a
      // zero-value note.
      a = spline_value_quiet(reference.amplitude_breaks, reference.amplitude_coef, kv, outside,
                             amplitude_hint);
      if (outside) report.notes.push_back({TransformNote::kAmplitudeOutside, kv, 0});
    }
    if (kind != kNoCorrection) {
      // A phase outside the reference counts as 0, so no rotation is applied.
      phi = spline_value_quiet(reference.phase_breaks, reference.phase_coef, kv, outside, phase_hint);
      if (outside) report.notes.push_back({TransformNote::kPhaseOutside, kv, 0});
    }
    // The grid is periodic: g = 0 is point 4096, g = 4097 point 1.
    const long index = ((g - 1) % kGridPoints + kGridPoints) % kGridPoints;
    const std::complex<double> c = work[index];
    double x = 0.0, y = 0.0;
    if (!(kv == 0.0 && weight > 0)) {  // 0^w: the point k = 0 takes Z = 0
      // Divides out the 4096 and the k^w. Kind 2 multiplies by A below, where the forward
      // transform divided by it.
      const double s = 1.0 / (kGridPoints * k_weight_factor(kv, weight));
      const double cs = std::cos(phi), sn = std::sin(phi);
      // Rotating by e^(+iφ) undoes the forward transform's e^(−iφ).
      x = s * (a * c.real() * cs - a * c.imag() * sn);
      y = s * (a * c.real() * sn + a * c.imag() * cs);
    }
    // The offset is set by this point's quadrant before its use. When x > 0 and y = 0, or x = 0,
    // the offset from an earlier point or an earlier call stays.
    update_offset(x, y, phase_offset);
    if (x == 0.0 && y == 0.0)
      report.notes.push_back({TransformNote::kZeroValue, kv, static_cast<int>(J + 1)});
    amplitude_out[J] = 2.0 * std::abs(std::complex<double>(x, y));
    // atan lies in (−π/2, π/2), so x < 0 gives (π, 2π), x > 0 > y gives (2π, 3π), and x > 0 < y
    // gives (π/2, π). For x = 0 the value is π/2 without the offset.
    phase_out[J] = x == 0.0 ? 0.5 * kPi : std::atan(y / x) + phase_offset;
  }

  // 4. and 5.
  unwrap_phase(phase_out.first(n));
  // chi is rebuilt from the unwrapped phase as A·sin φ.
  for (std::size_t J = 0; J < n; ++J) chi_out[J] = amplitude_out[J] * std::sin(phase_out[J]);
  report.n_points = static_cast<int>(n);
  return report;
}

void FTINV(std::span<const double> /*r*/, std::span<const std::complex<double>> ft, int n_ft,
           double rmin, double rmax, int weight, int kind,
           std::span<const double> amplitude_breaks, std::span<const double> amplitude_coef,
           std::span<const double> phase_breaks, std::span<const double> phase_coef, int n_ref,
           double kmin, double kmax, std::span<double> k_out, std::span<double> chi_out,
           std::span<double> amplitude_out, std::span<double> phase_out, int& n_k) {
  // The quadrant of the last point that set one, kept from call to call.
  static double phase_offset = 0.0;
  // Kind 0 does not read the reference arguments.
  const ReferenceSplines reference =
      kind == kNoCorrection
          ? ReferenceSplines{}
          : reference_splines(amplitude_breaks, amplitude_coef, phase_breaks, phase_coef, n_ref);
  // A negative n_ft counts as 0: nothing is readable and the back transform is all zero.
  const std::size_t given = static_cast<std::size_t>(std::max(0, n_ft));
  core::Fftcom& buffers = core::FFTCOM;
  const InverseReport report = inverse_transform(
      ft.first(std::min(given, ft.size())), rmin, rmax, weight, kind, reference, kmin, kmax,
      phase_offset, std::span<std::complex<double>>(buffers.CFFT), std::span<double>(buffers.SINTAB),
      k_out, chi_out, amplitude_out, phase_out);
  // The inverse transform never makes signal notes, so no signal k values are needed.
  write_transform_notes(report.notes, {}, reference);
  // n_k is the number of k points written, possibly fewer than the window implies when the output
  // spans are shorter.
  n_k = report.n_points;
}

}  // namespace transform
