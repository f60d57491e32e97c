// Speed of the raw import's kernels on two real files: the head analysis,
// the energy conversion, ordering, merging and MuX (the columns are read
// once beforehand; reading them is the file layer's own measure below).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/files/rdraw.h"
#include "numeric/caldsp.h"
#include "reduction/import/rawhead.h"
#include "reduction/import/raweng.h"
#include "reduction/import/rawmux.h"

namespace {

std::string raw_path(const char* file) { return std::string(VORN_REALDATA_DIR) + "/raw/" + file; }

// A file's bytes and its columns as read, to start every run from.
struct ImportInput {
  std::string path, bytes;
  int experiment = 1, points = 0;
  std::vector<float> energy = std::vector<float>(4096), y = std::vector<float>(7 * 4096);

  ImportInput(const char* file, int kind) : path(raw_path(file)), experiment(kind) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    const reduction::RawHead head =
        reduction::analyse_raw_head(reduction::raw_head_lines(bytes), reduction::RawSettings{});
    points = read(head, energy, y);
  }
  int read(const reduction::RawHead& head, std::vector<float>& e, std::vector<float>& columns) const {
    auto column = [&](int c) { return std::span<float>(columns).subspan(4096 * c, 4096); };
    return core::read_raw_columns(path, head.n_head, head.settings.columns, head.n_col, experiment, 4,
                                  {e, column(0), column(1), column(6), column(2)})
        .points;
  }
};

// Everything Read does after the columns are in, every run of equal
// energies averaged; the points kept.
int import_kernels(const ImportInput& input, std::vector<float>& energy, std::vector<float>& y) {
  const std::vector<std::string> lines = reduction::raw_head_lines(input.bytes);
  const reduction::RawHead head = reduction::analyse_raw_head(lines, reduction::RawSettings{});
  const auto read = static_cast<std::size_t>(input.points);
  std::copy_n(input.energy.begin(), read, energy.begin());
  for (std::size_t c = 0; c < 7; ++c) std::copy_n(input.y.begin() + 4096 * c, read, y.begin() + 4096 * c);
  auto column = [&](int c) { return std::span<float>(y).subspan(4096 * c, 4096); };
  reduction::convert_raw_energies(std::span(energy).first(read), head.settings.energy_unit,
                                  numeric::CALDSP(1, 111),
                                  reduction::energies_always_millidegrees(head.source, lines));
  const reduction::ImportColumns columns = {column(0), column(1), column(2), column(3), column(4), column(5), column(6)};
  reduction::sort_by_energy(energy, columns, input.points);
  const reduction::MergeResult merged = reduction::merge_equal_energies(
      energy, columns, input.points, [](float, int) { return reduction::MergeAnswer{}; });
  const auto n = static_cast<std::size_t>(merged.n_points);
  reduction::import_mux({std::span(energy).first(n), column(0).first(n), column(1).first(n), column(6).first(n),
                         column(2).first(n)},
                        input.experiment, 4, column(3).first(n), column(4).first(n));
  return merged.n_points;
}

// Items are the points read, so the rate reads as points per second.
void run_kernels(benchmark::State& state, const char* file, int experiment) {
  const ImportInput input(file, experiment);
  std::vector<float> energy(4096), y(7 * 4096);
  for (auto _ : state) benchmark::DoNotOptimize(import_kernels(input, energy, y));
  state.SetItemsProcessed(state.iterations() * input.points);
}
void BM_ImportKernelsPf9a(benchmark::State& state) { run_kernels(state, "PF9A_2022.dat", 2); }
void BM_ImportKernelsSrs32(benchmark::State& state) { run_kernels(state, "srs32.dat", 1); }
BENCHMARK(BM_ImportKernelsPf9a)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImportKernelsSrs32)->Unit(benchmark::kMicrosecond);

// The file layer's reading of the columns, for comparison.
void run_reading(benchmark::State& state, const char* file, int experiment) {
  const ImportInput input(file, experiment);
  const reduction::RawHead head =
      reduction::analyse_raw_head(reduction::raw_head_lines(input.bytes), reduction::RawSettings{});
  std::vector<float> energy(4096), y(7 * 4096);
  for (auto _ : state) benchmark::DoNotOptimize(input.read(head, energy, y));
  state.SetItemsProcessed(state.iterations() * input.points);
}
void BM_ReadColumnsPf9a(benchmark::State& state) { run_reading(state, "PF9A_2022.dat", 2); }
void BM_ReadColumnsSrs32(benchmark::State& state) { run_reading(state, "srs32.dat", 1); }
BENCHMARK(BM_ReadColumnsPf9a)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadColumnsSrs32)->Unit(benchmark::kMicrosecond);

}  // namespace
