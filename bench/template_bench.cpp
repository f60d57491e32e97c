// Speed of the reduction with a template: the per-file work of a Run on
// the real Cu foil spectrum (cu.012), the raw file read each time and the
// .JOU, .INI and .CHI written into a temporary folder. Target: 100 files
// in under 1 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/blocks/eqini.h"
#include "core/files/inilayout.h"
#include "core/files/rdraw.h"
#include "core/files/wrchi.h"
#include "numeric/caldsp.h"
#include "reduction/template/template_reduction.h"

namespace {

namespace ipar = core::ipar;
namespace rpar = core::rpar;

// The Cu foil's settings as a template reduced to step 4 carries them.
reduction::MeasurementHeader copper_template() {
  reduction::MeasurementHeader h;
  h.ipar[ipar::kExperiment] = ipar::kTransmission;
  h.ipar[ipar::kMonitor] = ipar::kMonitorNone;
  h.ipar[ipar::kSource] = 3;
  h.ipar[ipar::kReflection] = 111;
  h.ipar[ipar::kFileCount] = 1;
  h.ipar[ipar::kStep] = ipar::kStepNormalised;
  h.ipar[ipar::kPreEdgeKind] = 1;
  h.ipar[ipar::kNormalisation] = 1;
  h.rpar[rpar::kDSpacing] = numeric::CALDSP(1, 111);
  h.rpar[rpar::kPreEdgeStart] = 8786.2f;
  h.rpar[rpar::kPreEdgeEnd] = 8949.0f;
  h.rpar[rpar::kBackgroundMin] = 19.82f;
  h.rpar[rpar::kBackgroundMax] = 2384.89f;
  h.rpar[rpar::kSmoothing] = 16.1f;
  h.rpar[rpar::kWeighting] = 0.075f;
  h.rpar[rpar::kNormalisationEnergy] = 50.0f;
  return h;
}

void write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void BM_TemplateRunOf100Files(benchmark::State& state) {
  const std::string raw = std::string(VORN_REALDATA_DIR) + "/raw/cu.012";
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vorn_template_bench";
  std::filesystem::create_directories(folder);
  const reduction::MeasurementHeader header = copper_template();
  const core::ClockTime start{2026, 1, 1, 12, 0, 0};
  std::vector<float> e(4096), i0(4096), it(4096), m1(4096), m2(4096);
  for (auto _ : state) {
    for (int file = 0; file < 100; ++file) {
      const core::RawRead read =
          core::read_raw_columns(raw, 12, {1, 2, 3, 4, 1, 3, 4, 5}, 3, 1, 4, {e, i0, it, m1, m2});
      if (!read.status.ok || read.points == 0) throw std::runtime_error("cu.012 not read");
      const std::size_t n = static_cast<std::size_t>(read.points);
      const auto first_n = [n](const std::vector<float>& v) { return std::span<const float>(v).first(n); };
      const reduction::TemplateReduction reduced = reduction::reduce_with_template(
          {first_n(e), first_n(i0), first_n(it), first_n(m1), first_n(m2)}, header, reduction::last_step::kChi,
          0.0f, "CU.CHI", start, [&] { return start; });
      if (!reduced.ok) throw std::runtime_error(reduced.reason);
      const std::string base = (folder / ("F" + std::to_string(file))).string();
      std::string journal;
      for (const std::string& line : reduced.journal) journal += line + "\n";
      write(base + ".JOU", journal);
      const std::vector<unsigned char> ini = core::encode_ini("cu.012", first_n(e), first_n(i0), first_n(it),
                                                              first_n(m1), reduced.header.ipar,
                                                              reduced.header.rpar, "Si  ");
      write(base + ".INI", std::string(ini.begin(), ini.end()));
      std::string chi;
      for (const std::string& line :
           core::chi_file_lines("CU.CHI", std::vector<double>(reduced.k.begin(), reduced.k.end()),
                                std::vector<double>(reduced.chi.begin(), reduced.chi.end()), {}, {}))
        chi += line + "\n";
      write(base + ".CHI", chi);
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TemplateRunOf100Files)->Unit(benchmark::kMillisecond);

}  // namespace
