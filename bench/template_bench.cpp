// Speed of the reduction with a template: the per-file work of a Run on
// the real Cu foil spectrum (cu.012), the raw file read each time and the
// .JOU, .INI and .CHI written into a temporary folder as the program
// writes them, one replacement per file, with the content and the folder
// forced to the disk (sync 1) or not (sync 0: what the durability costs)
// (target: 100 files in under 1 s); and the program itself reducing 100 or 1000 copies of
// cu.012 in one session, Run after Run of 16 files, with the CPU time per
// file and the peak resident memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/blocks/eqini.h"
#include "core/choosers/datapath.h"
#include "core/startup/rdcfg.h"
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
  kit::set_replace_sync(state.range(0) != 0);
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
      // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
      const std::string base = (folder / std::string("F").append(std::to_string(file))).string();
      std::string journal;
      for (const std::string& line : reduced.journal) journal += line + "\n";
      const std::vector<unsigned char> ini = core::encode_ini("cu.012", first_n(e), first_n(i0), first_n(it),
                                                              first_n(m1), reduced.header.ipar,
                                                              reduced.header.rpar, "Si  ");
      std::string chi;
      for (const std::string& line :
           core::chi_file_lines("CU.CHI", std::vector<double>(reduced.k.begin(), reduced.k.end()),
                                std::vector<double>(reduced.chi.begin(), reduced.chi.end()), {}, {}))
        chi += line + "\n";
      const core::FileReplacement outputs[] = {
          {base + ".JOU", core::bytes_of(journal)}, {base + ".INI", ini}, {base + ".CHI", core::bytes_of(chi)}};
      std::string failed;
      if (!core::replace_files(outputs, failed)) throw std::runtime_error("not written: " + failed);
    }
  }
  kit::set_replace_sync(true);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TemplateRunOf100Files)->ArgName("sync")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A sandbox for the program: bin/vorn (a link to the built program) with
// its VORN.CFG, DATA/ holding cu.012 and `files` links to it named
// F0001.012 ..., WORK/ holding the template CU.INI (cu.012 reduced to
// step 4), and home/.
struct ProgramSandbox {
  std::filesystem::path root;
  explicit ProgramSandbox(int files) {
    namespace fs = std::filesystem;
    root = fs::temp_directory_path() / ("vorn_template_run_" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* sub : {"bin", "home", "DATA", "REF", "WORK"}) fs::create_directories(root / sub);
    fs::create_symlink(VORN_BINARY, root / "bin" / "vorn");
    core::DirectoryEntries entries;
    entries.DATDIR = dir("DATA");
    entries.HLPDIR = dir("bin");
    entries.REFDIR = dir("REF");
    entries.WRKDIR = dir("WORK");
    write(root / "bin" / "VORN.CFG", core::format_directories_group(entries));
    const std::string raw = std::string(VORN_REALDATA_DIR) + "/raw/cu.012";
    fs::copy_file(raw, root / "DATA" / "cu.012");
    for (int file = 1; file <= files; ++file) fs::create_symlink(raw, dir("DATA") + raw_name(file));

    std::vector<float> e(4096), i0(4096), it(4096), m1(4096), m2(4096);
    const core::RawRead read = core::read_raw_columns(raw, 12, {1, 2, 3, 4, 1, 3, 4, 5}, 3, 1, 4, {e, i0, it, m1, m2});
    if (!read.status.ok || read.points == 0) throw std::runtime_error("cu.012 not read");
    const std::size_t n = static_cast<std::size_t>(read.points);
    const auto first_n = [n](const std::vector<float>& v) { return std::span<const float>(v).first(n); };
    const core::ClockTime start{2026, 1, 1, 12, 0, 0};
    const reduction::TemplateReduction reduced = reduction::reduce_with_template(
        {first_n(e), first_n(i0), first_n(it), first_n(m1), first_n(m2)}, copper_template(),
        reduction::last_step::kNormalisation, 0.0f, "CU.CHI", start, [&] { return start; });
    if (!reduced.ok) throw std::runtime_error(reduced.reason);
    const std::vector<unsigned char> ini = core::encode_ini("cu.012", first_n(e), first_n(i0), first_n(it),
                                                            first_n(m1), reduced.header.ipar, reduced.header.rpar,
                                                            "Si  ");
    write(root / "WORK" / "CU.INI", std::string(ini.begin(), ini.end()));
  }
  ~ProgramSandbox() {
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }
  std::string dir(const std::string& sub) const { return (root / sub).string() + "/"; }
  static std::string raw_name(int file) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.012", file);
    return name;
  }

  // One session of `script`; the status, and the process's CPU seconds and
  // peak resident memory.
  struct Usage {
    int status = -1;
    double cpu_seconds = 0, wall_seconds = 0, peak_rss_mb = 0;
  };
  Usage run(const std::string& script) const {
    write(root / "script.txt", script);
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
      if (::chdir((root / "home").c_str()) != 0) ::_exit(126);
      ::setenv("HOME", (root / "home").c_str(), 1);
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      ::setenv("VORN_KIT_SCRIPT", (root / "script.txt").c_str(), 1);
      if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) ::_exit(126);
      const std::string program = (root / "bin" / "vorn").string();
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    Usage usage;
    int raw_status = 0;
    rusage resources{};
    if (child < 0 || ::wait4(child, &raw_status, 0, &resources) != child) return usage;
    usage.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    usage.status = WIFEXITED(raw_status) ? WEXITSTATUS(raw_status) : -1;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * t.tv_usec; };
    usage.cpu_seconds = seconds(resources.ru_utime) + seconds(resources.ru_stime);
    usage.peak_rss_mb = static_cast<double>(resources.ru_maxrss) / 1024.0;
    return usage;
  }

  // Multiple with CU.INI as template on files first..last, to .CHI.
  std::string run_script(int first, int last) const {
    std::string script = "menu 40060\nfile CU.INI\nbutton 1219\nfile";
    // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
    for (int file = first; file <= last; ++file) script.append(" ").append(dir("DATA")).append(raw_name(file));
    return script + "\noption 1199 6\nbutton 1070\n";
  }
  int chi_files() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root / "WORK"))
      count += entry.path().extension() == ".CHI";
    return count;
  }
};

// The program reducing state.range(0) files in Runs of 16 (the most the
// file chooser of Multiple takes). cpu_per_file_ms: the CPU time of that
// session less that of a session that only opens and closes the dialog
// once, per file; peak_rss_mb: the largest resident memory of the
// session (the batch's memory grows or it is flat).
void BM_TemplateRun(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ProgramSandbox box(files);
    const ProgramSandbox::Usage idle = box.run("menu 40060\nfile CU.INI\nbutton 2\nclose\n");
    std::string script;
    for (int first = 1; first <= files; first += 16) script += box.run_script(first, std::min(files, first + 15));
    const ProgramSandbox::Usage usage = box.run(script + "close\n");
    if (idle.status != 0 || usage.status != 0 || box.chi_files() != files) {
      state.SkipWithError("the session did not reduce every file");
      return;
    }
    state.SetIterationTime(usage.wall_seconds);
    state.counters["cpu_per_file_ms"] = 1e3 * (usage.cpu_seconds - idle.cpu_seconds) / files;
    state.counters["peak_rss_mb"] = usage.peak_rss_mb;
    state.counters["idle_rss_mb"] = idle.peak_rss_mb;
  }
}
BENCHMARK(BM_TemplateRun)->Arg(100)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
