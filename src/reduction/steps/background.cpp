#include "reduction/steps/background.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "numeric/idxrng.h"
#include "numeric/numfmt.h"
#include "numeric/report.h"
#include "numeric/smospl.h"
#include "numeric/splcof.h"
#include "numeric/zercrs.h"
#include "reduction/steps/measurement.h"

namespace reduction {

float k_of_energy(float e_minus_e0) {
  const float k = std::sqrt(std::fabs(kEnergyToK2 * e_minus_e0));
  return e_minus_e0 < 0.0f ? -k : k;
}

float energy_of_k(float k) {
  const float e = k * k * kK2ToEnergy;
  return k < 0.0f ? -e : e;
}

BackgroundSettings background_defaults(std::span<const float> x, std::span<const float> y, float e0,
                                       float evkmin) {
  const std::size_t n = x.size();
  assert(y.size() >= n && n >= 2);
  BackgroundSettings settings;
  // After the first maximum above 10 eV the first minimum: EVKMIN is the
  // point where y rises again.
  std::size_t a = 0;
  while (a < n && !(x[a] > 10.0f)) ++a;
  std::size_t b = a + 1;
  while (b < n && !(y[b] < y[b - 1])) ++b;
  std::size_t j = b + 1;
  while (j < n && !(y[j] > y[j - 1])) ++j;
  settings.evkmin = j < n ? x[j] : evkmin;
  settings.evkmax = x[n - 1];
  const numeric::IndexRange range = numeric::IDXRNG(x.first(n), settings.evkmin, e0 + 50.0f);
  settings.first = range.first + 1;
  settings.count = static_cast<int>(n) - range.first;
  settings.dc = y[range.last];
  return settings;
}

BackgroundRange background_range(std::span<const float> x, float evkmin, float evkmax) {
  if (x.empty()) return {1, 0};
  const numeric::IndexRange range = numeric::IDXRNG(x, evkmin, evkmax);
  return {range.first + 1, std::max(range.last - range.first + 1, 0)};
}

namespace {

// Steps 1-4 of BCKSPL: yn(E) on the equidistant k grid, with the
// relative deviations and their mean.
struct KGridSamples {
  std::vector<double> k, y, df;
  double mean_deviation = 0.0;
};

// The space a background is computed in, kept between calls (one per
// thread): the background is recomputed at every change in the Background
// dialog and for every file of a batch, and space of this size, freed and
// taken again, would go back to the system and return at every call.
struct BackgroundWork {
  KGridSamples samples;
  std::vector<float> b, c, d;  // the interpolating spline of yn(E)
  numeric::SmoothingSpline spline;
  std::vector<double> smooth, coef;
  // What Refine leaves: the points and weight it prepared for. The
  // Background dialog computes the background right after Refine: the next
  // BCKSPL on the same points takes the samples, the spline's set-up and
  // the trace lines as they stand, fits its SM afresh, and clears them.
  bool kept = false;
  std::vector<std::string> trace;  // the interpolation's trace lines for those points
  std::vector<float> prepared_x, prepared_yn;
  float prepared_we = 0.0f;
};
BackgroundWork& background_work() {
  thread_local BackgroundWork work;
  return work;
}

// The samples of n >= 2 points into work.samples, k also into `k_out`;
// the interpolation writes no trace (the caller does).
void sample_on_k_grid(std::span<const float> x, std::span<const float> yn, std::span<float> k_out, float we,
                      BackgroundWork& work) {
  const std::size_t n = x.size();
  KGridSamples& samples = work.samples;
  for (auto* column : {&samples.k, &samples.y, &samples.df}) column->resize(n);
  for (auto* column : {&work.b, &work.c, &work.d}) column->resize(n);
  // yn(E) between the points: the interpolating spline, sampled on the
  // equidistant k grid by a forward scan over its intervals.
  const std::vector<float>&b = work.b, &c = work.c, &d = work.d;
  numeric::splcof_untraced(x, yn.first(n), work.b, work.c, work.d);
  const float k_first = k_of_energy(x[0]), k_last = k_of_energy(x[n - 1]);
  const float k_step = (k_last - k_first) / static_cast<float>(n - 1);
  std::size_t interval = 0;
  double df_sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    k_out[i] = k_first + static_cast<float>(i) * k_step;
    const float e = energy_of_k(k_out[i]);
    while (interval + 2 < n && e >= x[interval + 1]) ++interval;
    const float dx = e - x[interval];
    const float value = yn[interval] + dx * (b[interval] + dx * (c[interval] + dx * d[interval]));
    samples.k[i] = k_out[i];
    samples.y[i] = value;
    // Relative deviations: the oscillations fade with k, so do the weights;
    // in double precision, which keeps them from vanishing inside the
    // limit of damping_keeps_data.
    const double damped = static_cast<double>(we) * k_out[i];
    const double weight = std::exp(-damped * damped);
    samples.df[i] = weight;
    df_sum += weight;
  }
  samples.mean_deviation = df_sum / static_cast<double>(n);
}

// (WE k)^2 at which the squared deviation exp(-2 (WE k)^2) reaches the
// smallest normal double: -ln(DBL_MIN) / 2 = 354.198.
const double kLargestDampedWk = std::sqrt(-std::log(std::numeric_limits<double>::min()) / 2.0);

// S = SM n / mean(deviation)^2 1e-4.
double smoothing_number(float sm, const KGridSamples& samples) {
  const double mean = samples.mean_deviation;
  return static_cast<double>(sm) * static_cast<double>(samples.k.size()) / (mean * mean) * 0.0001;
}

// The smoothing number comes from SM, a single-precision number (seven
// digits): a residual within 1e-10 of it is the fit asked for, and from
// there Newton's method would take one or two more steps to rounding.
constexpr double kResidualTolerance = 1e-10;

// Step 5 of BCKSPL on the samples at hand; `from_earlier` starts from the
// fits made on them before (Refine's series), at the cost of the last bits.
void fit_samples(float sm, bool from_earlier, BackgroundWork& work) {
  const KGridSamples& samples = work.samples;
  const std::size_t n = samples.k.size();
  std::vector<double>&smooth = work.smooth, &coef = work.coef;
  smooth.resize(n);
  coef.assign(3 * n, 0.0);
  const double s = smoothing_number(sm, samples);
  if (from_earlier)
    work.spline.refit(s, smooth, coef, static_cast<int>(n), kResidualTolerance);
  else
    work.spline.fit(s, smooth, coef, static_cast<int>(n), kResidualTolerance);
  // The last point has no interval of its own: it takes the slope of the
  // one before and no curvature.
  coef[n - 1] = coef[n - 2];
  coef[n + n - 1] = 0.0;
}

// Step 6 of BCKSPL from the fit at hand.
void write_background(const BackgroundWork& work, std::span<float> chi, std::span<float> bg,
                      std::span<float> bg1, std::span<float> bg2) {
  const KGridSamples& samples = work.samples;
  const std::size_t n = samples.k.size();
  const std::vector<double>&smooth = work.smooth, &coef = work.coef;
  for (std::size_t i = 0; i < n; ++i) {
    bg[i] = static_cast<float>(smooth[i]);
    bg1[i] = static_cast<float>(coef[i]);
    bg2[i] = static_cast<float>(2.0 * coef[n + i]);
    chi[i] = static_cast<float>(samples.y[i] - smooth[i]);
  }
}

// The trace lines of BCKSPL's interpolation (numeric::SPLCOF).
void write_trace(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) numeric::reporter().standard_output(line);
}

bool same_bits(std::span<const float> a, std::span<const float> b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Steps 1-4 of BCKSPL and the smoothing spline's set-up; its error code.
int prepare_background(std::span<const float> x, std::span<const float> yn, std::span<float> k, float we,
                       BackgroundWork& work) {
  if (x.size() < 2) return 130;  // the smoothing spline's code for too few points
  sample_on_k_grid(x, yn, k, we, work);
  const KGridSamples& samples = work.samples;
  const int error = numeric::smoothing_spline_check(samples.k, static_cast<int>(samples.k.size()));
  if (error == 0) work.spline.set_up(samples.k, samples.y, samples.df);
  return error;
}

// Whether the work holds what Refine left for these points and weight.
bool holds_refinement(std::span<const float> x, std::span<const float> yn, float we, const BackgroundWork& work) {
  return work.kept && same_bits(x, work.prepared_x) && same_bits(yn.first(x.size()), work.prepared_yn) &&
         same_bits(we, work.prepared_we);
}

}  // namespace

int BCKSPL(std::span<const float> x, std::span<const float> yn, std::span<float> k,
           std::span<float> chi, std::span<float> bg, std::span<float> bg1, std::span<float> bg2,
           float sm, float we) {
  const std::size_t n = x.size();
  assert(yn.size() >= n && k.size() >= n && chi.size() >= n && bg.size() >= n && bg1.size() >= n &&
         bg2.size() >= n);
  BackgroundWork& work = background_work();
  const bool refined = holds_refinement(x, yn, we, work);
  work.kept = false;
  int error = 0;
  if (refined) {  // Refine prepared these points without an error, and made their trace
    write_trace(work.trace);
    for (std::size_t i = 0; i < n; ++i) k[i] = static_cast<float>(work.samples.k[i]);
  } else {
    numeric::write_splcof_trace(x);
    error = prepare_background(x, yn, k, we, work);
    if (error >= kBackgroundFailure) return error;
  }
  fit_samples(sm, false, work);
  write_background(work, chi, bg, bg1, bg2);
  return error;
}

int background_nodes(std::span<const float> bg2) { return numeric::CNTSGN(bg2); }

namespace {

// Factor of the coarse phase by the node count; 0 stops at once.
float coarse_factor(int nodes) {
  if (nodes < 3) return 0.5f;
  switch (nodes) {
    case 3: return 0.75f;
    case 4: return 0.875f;
    case 5: return 0.0f;
    case 6: return 1.25f;
    case 7: return 1.5f;
    default: return 2.0f;
  }
}

Refinement refine_in(std::span<const float> x, std::span<const float> yn, float sm, float we,
                     BackgroundWork& work) {
  const std::size_t n = x.size();
  Refinement result;
  result.sm = sm;
  std::vector<float> k(n), chi(n), bg(n), bg1(n), bg2(n);
  // Every fit is BCKSPL's on the same points: the samples on the k grid,
  // the smoothing spline's system and the interpolation's trace lines are
  // made once, and every fit writes the lines and fits its SM, starting
  // from the fits before it. The lines are kept with the work, for the
  // background computed after Refine.
  std::vector<std::string>& trace = work.trace;
  numeric::splcof_trace(x, trace);
  int prepared = -1;  // the error code of the preparation once made
  int fits = 0;
  // One fit at `value`; false when the refinement has to stop.
  auto fit = [&](float value, bool fine, float step) {
    if (value == 0.0f || !std::isfinite(value) || fits >= kMaxRefineFits) {
      result.found = false;
      return false;
    }
    ++fits;
    write_trace(trace);
    if (prepared < 0) prepared = prepare_background(x, yn, k, we, work);
    if (prepared >= kBackgroundFailure) {
      result.spline_error = prepared;
      return false;
    }
    fit_samples(value, true, work);
    write_background(work, chi, bg, bg1, bg2);
    result.rows.push_back({value, background_nodes(bg2), fine, step});
    return true;
  };
  auto give_up = [&] {
    result.sm = sm;
    return result;
  };
  if (!fit(sm, false, 0.0f)) return give_up();
  float current = sm;
  int nodes = result.rows.back().nodes;
  float factor = coarse_factor(nodes);
  if (factor == 0.0f) return result;
  // Coarse phase: factors until the count is no longer far off.
  while (true) {
    current *= factor;
    if (!fit(current, false, 0.0f)) return give_up();
    nodes = result.rows.back().nodes;
    if ((nodes < 3 && factor < 1.0f) || (nodes > 8 && factor > 1.0f)) {
      factor = coarse_factor(nodes);
      if (factor == 0.0f) break;
      continue;
    }
    // Fine phase: steps of half the last change, halved at every turn.
    float step = std::fabs(0.5f * current / factor) * (nodes - 5 >= 0 ? 1.0f : -1.0f);
    while (true) {
      current += step;
      if (!fit(current, true, step)) return give_up();
      nodes = result.rows.back().nodes;
      if (nodes >= 4 && nodes <= 6) break;
      step = std::fabs(step) * 0.5f * (nodes - 5 >= 0 ? 1.0f : -1.0f);
      if (std::fabs(step) <= 0.005f) break;
    }
    break;
  }
  result.sm = current;
  return result;
}

}  // namespace

Refinement refine_smoothing(std::span<const float> x, std::span<const float> yn, float sm, float we) {
  BackgroundWork& work = background_work();
  work.kept = false;
  Refinement result = refine_in(x, yn, sm, we, work);
  // What the fits were made on, for the background the dialog computes next.
  if (!result.rows.empty() && result.spline_error == 0) {
    work.kept = true;
    work.prepared_x.assign(x.begin(), x.end());
    work.prepared_yn.assign(yn.begin(), yn.begin() + static_cast<std::ptrdiff_t>(x.size()));
    work.prepared_we = we;
  }
  return result;
}

float edge_jump(std::span<const float> k, std::span<const float> bg, float dc, float evnorm,
                std::span<float> grid_energy) {
  const std::size_t n = k.size();
  assert(bg.size() >= n && grid_energy.size() >= n);
  if (n == 0) return 0.0f;
  for (std::size_t i = 0; i < n; ++i) grid_energy[i] = energy_of_k(k[i]);
  const numeric::IndexRange at = numeric::IDXRNG(grid_energy.first(n), evnorm, evnorm);
  return dc * bg[at.last];
}

bool normalised_chi(std::span<float> chi, std::span<const float> bg, int kind, float dc, float jump) {
  const std::size_t n = chi.size();
  assert(bg.size() >= n);
  std::vector<float> result(chi.begin(), chi.end());
  if (kind == 1) {
    if (jump == 0.0f) return false;
    for (std::size_t i = 0; i < n; ++i) result[i] = dc * chi[i] / jump;
  } else if (kind == 2) {
    for (std::size_t i = 0; i < n; ++i) {
      if (bg[i] == 0.0f) return false;
      result[i] = chi[i] / bg[i];
    }
  }
  for (float value : result)
    if (!std::isfinite(value)) return false;
  std::copy(result.begin(), result.end(), chi.begin());
  return true;
}

bool damping_keeps_data(float we, float k_last) {
  return static_cast<double>(we) * std::fabs(static_cast<double>(k_last)) <= kLargestDampedWk;
}

float largest_weighting(float k_last) {
  const double k = std::fabs(static_cast<double>(k_last));
  if (k == 0.0) return std::numeric_limits<float>::max();
  float we = static_cast<float>(kLargestDampedWk / k);
  while (!damping_keeps_data(we, k_last)) we = std::nextafter(we, 0.0f);
  while (damping_keeps_data(std::nextafter(we, std::numeric_limits<float>::max()), k_last))
    we = std::nextafter(we, std::numeric_limits<float>::max());
  return we;
}

std::string refine_trace_line(const RefineRow& row) {
  std::string line = tab_to(tab_to("", 8) + numeric::format_F(row.sm, 5, 2), 25) + numeric::format_I(row.nodes, 3);
  if (row.fine) line = tab_to(line, 50) + numeric::format_F_whole(row.step, 6, 3);
  return line;
}

}  // namespace reduction
