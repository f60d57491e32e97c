// The shell model of chi(k) and its derivatives.
#include "fit/engine/shell_model.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace fit {
namespace {

// A breakpoint-form spline evaluated quietly with its slope; `hint` keeps
// the interval of the last call, so an ascending walk costs a step or two.
struct SplinePoint {
  double value = 0, slope = 0;
  bool outside = false;
};

// Fewer than two breakpoints give 0 without marking the point outside. A NaN x fails the range
// test and counts as outside.
SplinePoint spline_at(std::span<const double> breaks, std::span<const double> coef, double x,
                      std::size_t& hint) {
  SplinePoint point;
  const std::size_t n = breaks.size();
  if (n < 2) return point;
  if (!(x >= breaks.front() && x <= breaks.back())) {
    point.outside = true;
    return point;
  }
  // The first interval i with x <= breaks[i + 1] (a point on an interior
  // breakpoint takes the interval to its left).
  std::size_t i = std::min(hint, n - 2);
  // When x is at or left of the hinted interval's start, a binary search over breaks[1..] finds
  // the interval. For breaks {0,1,2,3}: x = 1 gives i = 0 and x = 1.5 gives i = 1. Otherwise a
  // forward walk is used, which stops by n−2 because x ≤ breaks.back().
  if (i > 0 && x <= breaks[i]) {
    i = static_cast<std::size_t>(std::lower_bound(breaks.begin() + 1, breaks.end(), x) -
                                 (breaks.begin() + 1));
  } else {
    while (x > breaks[i + 1]) ++i;
  }
  hint = i;
  // S = p (p² a + c) + q (q² b + d), p = b_{i+1} − x, q = x − b_i.
  const double p = breaks[i + 1] - x, q = x - breaks[i];
  const double a = coef[4 * i], b = coef[4 * i + 1], c = coef[4 * i + 2], d = coef[4 * i + 3];
  point.value = p * (p * p * a + c) + q * (q * q * b + d);
  // The slope follows from dp/dx = −1 and dq/dx = 1: −(3ap² + c) + (3bq² + d).
  point.slope = -3.0 * a * p * p - c + 3.0 * b * q * q + d;
  return point;
}

// Every outside point is counted, but only the first one's shell and k' are kept.
void note_outside(ModelNotes& notes, int shell, double k_prime) {
  if (notes.outside++ == 0) {
    notes.first_shell = shell;
    notes.first_k_prime = k_prime;
  }
}

// The pieces of one shell's term at one k.
struct ShellTerm {
  bool zero = true;  // no real k', or k' outside a table
  double k_prime = 0, amplitude = 0, amplitude_slope = 0, phase_slope = 0;
  double damping = 0;   // e^D
  double sin_arg = 0, cos_arg = 0;
};

// Separate hints are kept because the amplitude and phase tables have their own breakpoints; each
// shell starts with fresh hints.
struct Hints {
  std::size_t amplitude = 0, phase = 0;
};

ShellTerm shell_term(std::span<const double> p, const ShellReference& reference, double k,
                     Hints& hints, bool& outside) {
  ShellTerm term;
  outside = false;
  // k'² = k² + kE0ToK2·E0. A value that is not positive, NaN included, gives a zero term without
  // marking it outside.
  const double k2 = k * k + kE0ToK2 * p[slot::kE0];
  if (!(k2 > 0.0)) return term;
  const double kp = std::sqrt(k2);
  const SplinePoint a =
      spline_at(reference.amplitude_breaks, reference.amplitude_coef, kp, hints.amplitude);
  const SplinePoint phi = spline_at(reference.phase_breaks, reference.phase_coef, kp, hints.phase);
  if (a.outside || phi.outside) {
    outside = true;
    // k' is kept even for an outside point, so the note can report where it fell.
    term.k_prime = kp;
    return term;
  }
  const double kp2 = kp * kp;
  const double d = (2.0 / 3.0) * p[slot::kC4] * kp2 * kp2 - 2.0 * kp2 * p[slot::kSigma2];
  const double arg = 2.0 * kp * p[slot::kR] + phi.value - (4.0 / 3.0) * p[slot::kC3] * kp2 * kp;
  term.zero = false;
  term.k_prime = kp;
  term.amplitude = a.value;
  term.amplitude_slope = a.slope;
  term.phase_slope = phi.slope;
  term.damping = std::exp(d);
  term.sin_arg = std::sin(arg);
  term.cos_arg = std::cos(arg);
  return term;
}

}  // namespace

int free_model_parameters(std::span<const int> free) {
  int count = 0;
  // Only slots N to C4 set to exactly 1 are counted; the slots before kN never count.
  for (int j = slot::kN; j <= slot::kC4; ++j) count += free[j] == 1;
  return count;
}

ModelNotes CALCHI(std::span<const double> k, std::span<const ShellReference> references,
                  std::span<const double> params, int n_shells, int first, int last, int ldk,
                  std::span<double> chish) {
  ModelNotes notes;
  if (n_shells <= 0 || last < first) return notes;
  assert(first >= 0 && last < ldk && static_cast<std::size_t>(last) < k.size());
  assert(references.size() >= static_cast<std::size_t>(n_shells));
  assert(params.size() >= static_cast<std::size_t>(kParamsPerShell * n_shells));
  // Shell s fills column s of chish with leading dimension ldk, at the same index i as k.
  assert(chish.size() >= static_cast<std::size_t>(ldk) * (n_shells - 1) + last + 1);
  for (int s = 0; s < n_shells; ++s) {
    const std::span<const double> p = params.subspan(kParamsPerShell * s, kParamsPerShell);
    // N/R² is formed once per shell; χ_s(k) = (N/R²)·A(k')·e^D·sin(ARG)/k'.
    const double n_over_r2 = p[slot::kN] / (p[slot::kR] * p[slot::kR]);
    Hints hints;
    double* out = chish.data() + static_cast<std::size_t>(s) * ldk;
    for (int i = first; i <= last; ++i) {
      bool outside = false;
      const ShellTerm t = shell_term(p, references[s], k[i], hints, outside);
      if (outside) note_outside(notes, s, t.k_prime);
      out[i] = t.zero ? 0.0 : n_over_r2 * t.amplitude * t.damping * t.sin_arg / t.k_prime;
    }
  }
  return notes;
}

// Row i−first of `der` belongs to k[i]. The columns follow the free slots in slot order, with
// leading dimension ldd. The column count is returned even when there are no rows.
int CALDER(std::span<const double> p, std::span<const int> free, std::span<const double> k,
           const ShellReference& reference, int first, int last, int ldd, std::span<double> der,
           ModelNotes* notes) {
  const int columns = free_model_parameters(free);
  if (columns == 0 || last < first) return columns;
  assert(last - first < ldd && static_cast<std::size_t>(last) < k.size());
  assert(der.size() >= static_cast<std::size_t>(ldd) * (columns - 1) + (last - first + 1));
  const double n = p[slot::kN], sigma2 = p[slot::kSigma2], r = p[slot::kR];
  const double c3 = p[slot::kC3], c4 = p[slot::kC4];
  Hints hints;
  for (int i = first; i <= last; ++i) {
    bool outside = false;
    const ShellTerm t = shell_term(p, reference, k[i], hints, outside);
    // The note names shell 0, because CALDER is given a single reference.
    if (outside && notes) note_outside(*notes, 0, t.k_prime);
    double* row = der.data() + (i - first);
    int column = 0;
    auto put = [&](double value) { row[static_cast<std::size_t>(column++) * ldd] = value; };
    // A zero term writes 0 in every column of its row.
    if (t.zero) {
      for (int c = 0; c < columns; ++c) put(0.0);
      continue;
    }
    const double kp = t.k_prime, kp2 = kp * kp;
    // per_n = A·e^D/(k'R²): χ = N·per_n·sin(ARG), AM = N·per_n.
    const double per_n = t.amplitude * t.damping / (kp * r * r);
    const double am = n * per_n;
    const double chi = am * t.sin_arg;
    if (free[slot::kN] == 1) put(per_n * t.sin_arg);
    // D holds −2k'²σ², so dχ/dσ² = −2k'²χ.
    if (free[slot::kSigma2] == 1) put(-2.0 * kp2 * chi);
    // R enters through 1/R² (giving −2χ/R) and through 2k'R in the phase (giving 2·AM·k'·cos ARG).
    if (free[slot::kR] == 1) put(-2.0 * chi / r + 2.0 * am * kp * t.cos_arg);
    if (free[slot::kE0] == 1) {
      // dχ/dk' · dk'/dE0, dk'/dE0 = 0.262467/(2k'); the A'/A term is
      // N·A'·e^D·sin(ARG)/(k'R²), formed without dividing by A.
      const double d_amplitude = n * t.amplitude_slope * t.damping * t.sin_arg / (kp * r * r);
      const double d_chi = d_amplitude +
                           ((8.0 / 3.0) * c4 * kp2 * kp - 4.0 * kp * sigma2 - 1.0 / kp) * chi +
                           (t.phase_slope + 2.0 * r - 4.0 * c3 * kp2) * am * t.cos_arg;
      put(kE0ToK2 / (2.0 * kp) * d_chi);
    }
    // C3 enters only the phase, through −(4/3)k'³C3; C4 enters only the damping, through
    // (2/3)k'⁴C4.
    if (free[slot::kC3] == 1) put(-(4.0 / 3.0) * kp2 * kp * am * t.cos_arg);
    if (free[slot::kC4] == 1) put((2.0 / 3.0) * kp2 * kp2 * chi);
  }
  return columns;
}

}  // namespace fit
