// Speed of the forward transform kernel on a typical spectrum, to set
// beside BM_DcftAnalysis4096 (dcft_bench): the spline, the grid fill and
// the output should cost no more than the FFT itself.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

#include "numeric/csakm.h"
#include "transform/ftf.h"

namespace {

// 500 points of a two-shell chi(k) over k 0.05..25 and a reference of 201
// points over k 0..20 (amplitude and phase), as a .REF file holds them.
struct Spectrum {
  std::vector<double> k, chi;
  std::vector<double> ref_k, amplitude, phase;
  std::vector<double> amplitude_breaks, amplitude_coef, phase_breaks, phase_coef;
  std::vector<std::complex<double>> work = std::vector<std::complex<double>>(transform::kGridPoints);
  std::vector<double> sine_table = std::vector<double>(transform::kSineTableSize);
  std::vector<double> r = std::vector<double>(transform::kRPoints);
  std::vector<std::complex<double>> ft = std::vector<std::complex<double>>(transform::kRPoints);

  Spectrum() {
    for (int i = 1; i <= 500; ++i) {
      const double kv = 0.05 * i;
      k.push_back(kv);
      chi.push_back(std::exp(-0.01 * kv * kv) * (std::sin(5.1 * kv + 0.3) + 0.4 * std::sin(7.2 * kv - 1.0)) / kv);
    }
    for (int i = 0; i <= 200; ++i) {
      const double kv = 0.1 * i;
      ref_k.push_back(kv);
      amplitude.push_back(0.2 + 0.05 * kv * std::exp(-0.05 * kv));
      phase.push_back(2.0 - 0.3 * kv);
    }
    const std::size_t n = ref_k.size();
    amplitude_breaks.resize(n), phase_breaks.resize(n), amplitude_coef.resize(4 * n), phase_coef.resize(4 * n);
    numeric::DCSAKM(ref_k, amplitude, amplitude_breaks, amplitude_coef);
    numeric::DCSAKM(ref_k, phase, phase_breaks, phase_coef);
    transform::build_sine_table(sine_table);
  }
};

// k 2-20 (470 grid points), weight 2; state.range(0) is the correction
// kind: 0 none, 2 phase and amplitude.
void BM_ForwardTransform(benchmark::State& state) {
  Spectrum s;
  const int kind = static_cast<int>(state.range(0));
  const transform::ReferenceSplines reference{s.amplitude_breaks, s.amplitude_coef, s.phase_breaks,
                                              s.phase_coef};
  for (auto _ : state) {
    const auto report =
        transform::forward_transform(s.k, s.chi, 2.0, 20.0, 2, kind, reference, s.work, s.sine_table, s.r, s.ft);
    benchmark::DoNotOptimize(report.last_point);
    benchmark::DoNotOptimize(s.ft.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ForwardTransform)->Arg(0)->Arg(2);

}  // namespace
