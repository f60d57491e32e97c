// Speed of the reduction kernels on the real Cu foil spectrum (cu.012,
// 612 points): each kernel a user waits for in the reduction steps, and
// the whole chain from MuX(E) to the normalised chi(k) and its transform
// as the commands run it, also on the spectrum sampled 2 and 4 times as
// densely.
#include <benchmark/benchmark.h>

#include <complex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/files/rdraw.h"
#include "numeric/calmux.h"
#include "numeric/datcal.h"
#include "numeric/report.h"
#include "numeric/splcof.h"
#include "reduction/steps/background.h"
#include "reduction/steps/edge.h"
#include "reduction/steps/preedge.h"
#include "transform/ftf.h"
#include "transform/ftgrid.h"

namespace {

// cu.012 taken to each step as the commands take it (the settings the
// session of the Cu foil ends with).
struct Copper {
  std::vector<float> e, mux, y, x, yn;
  reduction::PreEdgeStart start;
  reduction::PreEdgeFit fit;
  float e0 = 0;
  reduction::BackgroundSettings settings;
  std::vector<float> k, chi, bg, bg1, bg2;
  static constexpr float kRefinedSm = 16.1f;

  Copper() {
    std::vector<float> i0(4096), it(4096), m1(4096), m2(4096);
    e.resize(4096);
    const core::RawRead read =
        core::read_raw_columns(std::string(VORN_REALDATA_DIR) + "/raw/cu.012", 12, {1, 2, 3, 3, 0, 0, 0, 0}, 3,
                               1, 4, {e, i0, it, m1, m2});
    if (!read.status.ok) throw std::runtime_error(read.status.message);
    const std::size_t n = static_cast<std::size_t>(read.points);
    e.resize(n);
    mux.resize(n);
    numeric::CALMUX(std::span(i0).first(n), std::span(it).first(n), 1, mux);
    start = reduction::pre_edge_start(e, mux);
    fit = reduction::PREFIT(e, mux, start.start, start.end, false, 0, 0, start.kind);
    y.resize(n);
    std::vector<float> curve(n);
    numeric::PRESUB(e, mux, start.kind, fit.c, fit.d, y, curve);
    e0 = reduction::edge_search(reduction::knot_slopes(e, y), 1, static_cast<int>(n)).e0;
    x.resize(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = e[i] - e0;
    settings = reduction::background_defaults(x, y, e0, 0.0f);
    yn.resize(n);
    for (std::size_t i = 0; i < n; ++i) yn[i] = y[i] / settings.dc;
    const std::size_t count = static_cast<std::size_t>(settings.count);
    for (auto* column : {&k, &chi, &bg, &bg1, &bg2}) column->resize(count);
    background(kRefinedSm);
  }
  std::span<const float> range_x() const { return std::span(x).subspan(settings.first - 1, k.size()); }
  std::span<const float> range_yn() const { return std::span(yn).subspan(settings.first - 1, k.size()); }
  int background(float sm) {
    return reduction::BCKSPL(range_x(), range_yn(), k, chi, bg, bg1, bg2, sm, settings.we);
  }
};

const Copper& copper() {
  static const Copper data;
  return data;
}

void BM_PreEdgeStartValues(benchmark::State& state) {
  const Copper& c = copper();
  for (auto _ : state) benchmark::DoNotOptimize(reduction::pre_edge_start(c.e, c.mux));
}
BENCHMARK(BM_PreEdgeStartValues)->Unit(benchmark::kMicrosecond);

void BM_Prefit(benchmark::State& state) {
  const Copper& c = copper();
  for (auto _ : state)
    benchmark::DoNotOptimize(reduction::PREFIT(c.e, c.mux, c.start.start, c.start.end, false, 0, 0, c.start.kind));
}
BENCHMARK(BM_Prefit)->Unit(benchmark::kMicrosecond);

void BM_EdgeSearch(benchmark::State& state) {
  const Copper& c = copper();
  const int n = static_cast<int>(c.e.size());
  for (auto _ : state) benchmark::DoNotOptimize(reduction::edge_search(reduction::knot_slopes(c.e, c.y), 1, n));
}
BENCHMARK(BM_EdgeSearch)->Unit(benchmark::kMicrosecond);

void BM_BackgroundDefaults(benchmark::State& state) {
  const Copper& c = copper();
  for (auto _ : state) benchmark::DoNotOptimize(reduction::background_defaults(c.x, c.y, c.e0, 0.0f));
}
BENCHMARK(BM_BackgroundDefaults)->Unit(benchmark::kMicrosecond);

// The background at the SM that Refine reaches (5 nodes), 471 points.
void BM_BckSplRefined(benchmark::State& state) {
  Copper c = copper();
  for (auto _ : state) benchmark::DoNotOptimize(c.background(Copper::kRefinedSm));
}
BENCHMARK(BM_BckSplRefined)->Unit(benchmark::kMicrosecond);

// The transform of the dialog's third plot: k-weight 2 over k 3-14.
void BM_FtfOfChi(benchmark::State& state) {
  const Copper& c = copper();
  const std::vector<double> k(c.k.begin(), c.k.end()), chi(c.chi.begin(), c.chi.end());
  std::vector<double> sines(transform::kSineTableSize), r(transform::kRPoints);
  transform::build_sine_table(sines);
  std::vector<std::complex<double>> work(transform::kGridPoints), ft(transform::kRPoints);
  for (auto _ : state) {
    transform::forward_transform(k, chi, 3.0, 14.0, 2, transform::kNoCorrection, {}, work, sines, r, ft);
    benchmark::DoNotOptimize(ft.data());
  }
}
BENCHMARK(BM_FtfOfChi)->Unit(benchmark::kMicrosecond);

void BM_EdgeJump(benchmark::State& state) {
  const Copper& c = copper();
  std::vector<float> energy(c.k.size());
  for (auto _ : state) benchmark::DoNotOptimize(reduction::edge_jump(c.k, c.bg, c.settings.dc, 50.0f, energy));
}
BENCHMARK(BM_EdgeJump)->Unit(benchmark::kMicrosecond);

void BM_NormalisedChi(benchmark::State& state) {
  const Copper& c = copper();
  std::vector<float> energy(c.k.size());
  const float jump = reduction::edge_jump(c.k, c.bg, c.settings.dc, 50.0f, energy);
  std::vector<float> chi = c.chi;
  for (auto _ : state) {
    std::copy(c.chi.begin(), c.chi.end(), chi.begin());
    benchmark::DoNotOptimize(reduction::normalised_chi(chi, c.bg, 1, c.settings.dc, jump));
  }
}
BENCHMARK(BM_NormalisedChi)->Unit(benchmark::kMicrosecond);

// cu.012 as imported (E in eV, MuX), each interval cut into `density`
// equal steps with MuX interpolated linearly: (612 - 1) density + 1 points.
struct Spectrum {
  std::vector<float> e, mux;
};
Spectrum copper_spectrum(int density) {
  const Copper& c = copper();
  Spectrum s;
  for (std::size_t i = 0; i + 1 < c.e.size(); ++i)
    for (int step = 0; step < density; ++step) {
      const float t = static_cast<float>(step) / static_cast<float>(density);
      s.e.push_back(c.e[i] + t * (c.e[i + 1] - c.e[i]));
      s.mux.push_back(c.mux[i] + t * (c.mux[i + 1] - c.mux[i]));
    }
  s.e.push_back(c.e.back());
  s.mux.push_back(c.mux.back());
  return s;
}

// The reduction of one spectrum with the defaults the commands offer:
// PreEdge (start values, fit, subtraction), Edge Position (search and the
// height of the edge line), Background (defaults, SM 0.35 or Refine from
// there, the background and the dialog's transform, k-weight 2 over
// k 3-14), Normalize by the edge jump at 50 eV and the normalised chi.
float reduce(const Spectrum& s, bool refine) {
  // The columns the commands keep in the program's blocks, and its sine
  // table made once at the start.
  static std::vector<float> y, curve, b, c, d, x, yn, k, chi, bg, bg1, bg2, energy;
  static std::vector<double> kd, chid, r(transform::kRPoints), sines = [] {
    std::vector<double> table(transform::kSineTableSize);
    transform::build_sine_table(table);
    return table;
  }();
  static std::vector<std::complex<double>> work(transform::kGridPoints), ft(transform::kRPoints);
  const std::size_t n = s.e.size();
  for (auto* column : {&y, &curve, &b, &c, &d, &x, &yn}) column->resize(n);
  const reduction::PreEdgeStart start = reduction::pre_edge_start(s.e, s.mux);
  const reduction::PreEdgeFit fit = reduction::PREFIT(s.e, s.mux, start.start, start.end, false, 0, 0, start.kind);
  numeric::PRESUB(s.e, s.mux, start.kind, fit.c, fit.d, y, curve);
  const float e0 = reduction::edge_search(reduction::knot_slopes(s.e, y), 1, static_cast<int>(n)).e0;
  numeric::SPLCOF(s.e, y, b, c, d);
  const float height = numeric::SPLVAL(e0, s.e, y, b, c, d);
  for (std::size_t i = 0; i < n; ++i) x[i] = s.e[i] - e0;
  reduction::BackgroundSettings settings = reduction::background_defaults(x, y, e0, 0.0f);
  for (std::size_t i = 0; i < n; ++i) yn[i] = y[i] / settings.dc;
  const std::size_t count = static_cast<std::size_t>(settings.count);
  const auto range_x = std::span<const float>(x).subspan(settings.first - 1, count);
  const auto range_yn = std::span<const float>(yn).subspan(settings.first - 1, count);
  if (refine) settings.sm = reduction::refine_smoothing(range_x, range_yn, settings.sm, settings.we).sm;
  for (auto* column : {&k, &chi, &bg, &bg1, &bg2, &energy}) column->resize(count);
  if (reduction::BCKSPL(range_x, range_yn, k, chi, bg, bg1, bg2, settings.sm, settings.we) != 0)
    throw std::runtime_error("background failed");
  kd.assign(k.begin(), k.end());
  chid.assign(chi.begin(), chi.end());
  transform::forward_transform(kd, chid, 3.0, 14.0, 2, transform::kNoCorrection, {}, work, sines, r, ft);
  const float jump = reduction::edge_jump(k, bg, settings.dc, 50.0f, energy);
  reduction::normalised_chi(chi, bg, 1, settings.dc, jump);
  return height + chi[count / 2] + static_cast<float>(std::abs(ft[100]));
}

void one_spectrum(benchmark::State& state, bool refine) {
  // SPLCOF's trace lines from 1002 points on are formatted but go nowhere.
  numeric::reporter().standard_output = [](const std::string&) {};
  const Spectrum s = copper_spectrum(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(reduce(s, refine));
  state.counters["points"] = static_cast<double>(s.e.size());
  numeric::reset_reporter();
}
void BM_OneSpectrumDefault(benchmark::State& state) { one_spectrum(state, false); }
void BM_OneSpectrumRefined(benchmark::State& state) { one_spectrum(state, true); }
BENCHMARK(BM_OneSpectrumDefault)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneSpectrumRefined)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
