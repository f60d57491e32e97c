// Speed of the complex FFT on the program's transform buffer size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "numeric/dcft.h"

#ifdef VORN_BENCH_FFTW
#include <fftw3.h>
#endif

namespace {

struct Buffer {
  std::vector<double> sintab = std::vector<double>(1023);
  std::vector<double> input = std::vector<double>(2 * 4096);
  std::vector<double> cfft = std::vector<double>(2 * 4096);
  int table_exponent = -1;
  std::array<int, 1> exponent = {12};

  Buffer() {
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = std::sin(0.37 * i);
    numeric::DCFT(cfft, "A", exponent, 1, table_exponent, sintab);  // set-up only
  }
};

// Analysis of 4096 complex points, as every forward transform of chi(k).
// The input is restored each time (a 64 KiB copy, inside the timing) so
// that repeated 1/4096 scaling does not run into subnormal numbers.
void BM_DcftAnalysis4096(benchmark::State& state) {
  Buffer b;
  for (auto _ : state) {
    std::copy(b.input.begin(), b.input.end(), b.cfft.begin());
    numeric::DCFT(b.cfft, "A", b.exponent, 1, b.table_exponent, b.sintab);
    benchmark::DoNotOptimize(b.cfft.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_DcftAnalysis4096);

// Synthesis of 4096 points, as every inverse transform (no scaling).
void BM_DcftSynthesis4096(benchmark::State& state) {
  Buffer b;
  for (auto _ : state) {
    std::copy(b.input.begin(), b.input.end(), b.cfft.begin());
    numeric::DCFT(b.cfft, "S", b.exponent, 1, b.table_exponent, b.sintab);
    benchmark::DoNotOptimize(b.cfft.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_DcftSynthesis4096);

#ifdef VORN_BENCH_FFTW
// FFTW's forward transform of the same 4096 points in place, planned by
// measurement, with the same input copy; it leaves out the 1/4096 that
// DCFT's analysis includes.
void BM_FftwForward4096(benchmark::State& state) {
  Buffer b;
  auto* data = reinterpret_cast<fftw_complex*>(b.cfft.data());
  fftw_plan plan = fftw_plan_dft_1d(4096, data, data, FFTW_FORWARD, FFTW_MEASURE);
  for (auto _ : state) {
    std::copy(b.input.begin(), b.input.end(), b.cfft.begin());
    fftw_execute(plan);
    benchmark::DoNotOptimize(b.cfft.data());
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(plan);
  state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_FftwForward4096);
#endif

}  // namespace
