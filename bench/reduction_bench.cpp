// Speed of the reduction kernels on the real Cu foil spectrum (cu.012,
// 612 points): each kernel a user waits for in the reduction steps.
#include <benchmark/benchmark.h>

#include <complex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/files/rdraw.h"
#include "numeric/calmux.h"
#include "numeric/datcal.h"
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

}  // namespace
