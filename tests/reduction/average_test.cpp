#include "reduction/average/average.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/blocks/eqini.h"
#include "core/choosers/datapath.h"
#include "core/files/clock.h"
#include "core/files/crjou.h"
#include "core/files/drdchi.h"
#include "core/files/drdinf.h"
#include "core/files/dwrinf.h"
#include "core/files/wrchi.h"
#include "core/files/rdftfl.h"
#include "core/files/rdraw.h"
#include "core/files/rnwini.h"
#include "core/files/wnwini.h"
#include "core/files/wrftfl.h"
#include "core/startup/failure.h"
#include "kit/session/session.h"
#include "numeric/caldsp.h"
#include "numeric/csakm.h"
#include "numeric/report.h"
#include "numeric/reference_cases.h"
#include "plot/plot_session.h"
#include "reduction/average/average_command.h"
#include "reduction/average/average_dialogue.h"
#include "support/captured_console.h"
#include "support/work_dir.h"

namespace {

using reduction::ExafsCurve;

const ReferenceCase& reference(const std::string& label) {
  static const std::vector<ReferenceCase> cases = read_reference_cases("average_reference.txt");
  for (const ReferenceCase& c : cases) {
    if (c.label == label) return c;
  }
  throw std::runtime_error("no reference case " + label);
}

std::vector<float> as_floats(const std::vector<double>& values) { return {values.begin(), values.end()}; }

// The message-box lines of a transcript.
std::vector<std::string> box_lines(const std::string& transcript) {
  std::vector<std::string> boxes;
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("box: ")) boxes.push_back(line);
  return boxes;
}

// ---- Kernels ---------------------------------------------------------------

TEST(AverageKernels, CurvesAreMovedUpToTheLargestSpread) {
  // Maxima 1.2 and 0.9, spreads 1.0 and 0.5: both maxima become 1.0.
  std::vector<float> a = {0.2f, 1.2f, 0.7f}, b = {0.4f, 0.9f};
  const std::array<std::span<float>, 2> curves = {a, b};
  EXPECT_FLOAT_EQ(reduction::align_vertically(curves), 1.0f);
  EXPECT_FLOAT_EQ(*std::max_element(a.begin(), a.end()), 1.0f);
  EXPECT_FLOAT_EQ(*std::max_element(b.begin(), b.end()), 1.0f);
  EXPECT_FLOAT_EQ(b[0], 0.5f);
}

// A one-point measurement covers no energy, and a NaN energy is covered
// by no measurement: neither reaches the spline.
TEST(AverageKernels, GridAverageLeavesOutOnePointCurvesAndNanEnergies) {
  const std::vector<float> e = {8950.0f, 9000.0f}, mux = {0.5f, 1.5f};
  std::vector<float> breaks(2), coef(8);
  numeric::CSAKM(e, mux, breaks, coef);
  const std::vector<float> one = {8950.0f}, one_coef(4, 7.0f);
  const std::array<reduction::MuxSpline, 2> splines = {reduction::MuxSpline{breaks, coef},
                                                       reduction::MuxSpline{one, one_coef}};
  const std::vector<float> grid = {8950.0f, NAN, 8975.0f};
  std::vector<float> averaged(3, -1.0f);
  CapturedConsole console;
  reduction::average_on_grid(grid, splines, averaged);
  EXPECT_FLOAT_EQ(averaged[0], 0.5f);
  EXPECT_EQ(averaged[1], 0.0f);
  EXPECT_FLOAT_EQ(averaged[2], 1.0f);
  EXPECT_TRUE(console.boxes.empty());
}

TEST(AverageKernels, AutomaticShiftKeepsTheAlignmentWhenRepeated) {
  // Edges on the shifted axes: 8990 (reference, shifted by 2 already),
  // 8995 (shifted by 10 by hand). Aligning twice changes nothing more.
  std::array<float, 2> shifts = {2.0f, 10.0f};
  reduction::align_to_reference(shifts, std::array<float, 2>{8990.0f, 8995.0f}, 0);
  EXPECT_EQ(shifts, (std::array<float, 2>{2.0f, 5.0f}));
  reduction::align_to_reference(shifts, std::array<float, 2>{8990.0f, 8990.0f}, 0);
  EXPECT_EQ(shifts, (std::array<float, 2>{2.0f, 5.0f}));
}

TEST(AverageKernels, TransformMeanAndSpreadAreComplex) {
  struct Case {
    const char* what;
    std::complex<double> a, b, mean, spread;
  };
  const double root2 = std::sqrt(2.0);
  const Case cases[] = {
      {"real values", {1, 0}, {3, 0}, {2, 0}, {root2, 0}},
      {"imaginary values: the root of -2", {0, 1}, {0, 3}, {0, 2}, {0, root2}},
      {"equal values", {1, -1}, {1, -1}, {1, -1}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::array<std::complex<double>, 1> a = {c.a}, b = {c.b};
    const std::array<std::span<const std::complex<double>>, 2> both = {a, b};
    std::array<std::complex<double>, 1> mean, spread;
    reduction::average_transforms(both, mean, spread);
    EXPECT_NEAR(std::abs(mean[0] - c.mean), 0.0, 1e-15);
    EXPECT_NEAR(std::abs(spread[0] - c.spread), 0.0, 1e-15);
  }
}

TEST(AverageKernels, ExafsGridAndDeviations) {
  // k 2..12 and 3..14 in steps of 0.5: every point of the first, then the
  // second's above 12; below 3 only the first covers, deviation 0.001.
  std::vector<double> k1, chi1, k2, chi2;
  for (double k = 2.0; k <= 12.0; k += 0.5) k1.push_back(k), chi1.push_back(std::sin(k));
  for (double k = 3.0; k <= 14.0; k += 0.5) k2.push_back(k), chi2.push_back(std::sin(k) + 0.1);
  const ExafsCurve a{k1, chi1, {}, {}}, b{k2, chi2, {}, {}};
  const std::vector<double> grid = reduction::exafs_grid(a, b, 4096);
  ASSERT_EQ(grid.size(), k1.size() + 4);
  EXPECT_EQ(grid.back(), 14.0);
  const std::array<ExafsCurve, 2> files = {a, b};
  const reduction::ExafsAverage avg = reduction::average_exafs(grid, files);
  ASSERT_EQ(avg.n_points, grid.size());
  EXPECT_FALSE(avg.uncovered_point);
  EXPECT_DOUBLE_EQ(avg.chi[0], std::sin(2.0));
  EXPECT_DOUBLE_EQ(avg.sd_chi[0], reduction::kSingleFileDeviation);
  EXPECT_NEAR(avg.chi[4], std::sin(4.0) + 0.05, 1e-15);
  EXPECT_NEAR(avg.sd_chi[4], 0.1 / std::sqrt(2.0), 1e-15);
  EXPECT_TRUE(avg.amplitude.empty());

  // A gap that no file covers ends the average there.
  const std::vector<double> k3 = {13.0, 14.0}, chi3 = {1.0, 1.0}, k4 = {1.0, 2.0}, chi4 = {0, 0};
  const std::array<ExafsCurve, 2> gap = {ExafsCurve{k4, chi4, {}, {}}, ExafsCurve{k3, chi3, {}, {}}};
  const std::vector<double> gap_grid = {1.0, 2.0, 7.0, 13.0, 14.0};
  const reduction::ExafsAverage cut = reduction::average_exafs(std::span(gap_grid), gap);
  EXPECT_TRUE(cut.uncovered_point);
  EXPECT_EQ(cut.n_points, 2u);
}

// ---- Sessions --------------------------------------------------------------

// A work folder holding the measurements of the averaging sessions, and
// a fixed clock.
class AverageSession : public ::testing::Test {
 protected:
  void SetUp() override {
    core::set_clock([] { return core::ClockTime{2026, 12, 14, 9, 30, 5}; });
    reduction::forget_average_shifts();
    // As in the program: a fatal condition leaves through the kit.
    numeric::reporter().fatal = [](const std::string& message) { kit::ControlledExit(2, message); };
  }
  void TearDown() override {
    core::set_clock(nullptr);
    numeric::reset_reporter();
  }

  // Writes `name` at step 0 with its journal: energies and MuX given
  // (experiment 4), or transmission signals when `signal2` is not empty.
  void write_measurement(const std::string& name, const std::string& title, std::vector<float> energy,
                         std::vector<float> signal1, std::vector<float> signal2 = {}) {
    auto& ipar = core::EQINI.IPAR;
    auto& rpar = core::EQINI.RPAR;
    std::fill(std::begin(ipar), std::end(ipar), 0);
    std::fill(std::begin(rpar), std::end(rpar), 0.0f);
    const bool transmission = !signal2.empty();
    ipar[core::ipar::kExperiment] = transmission ? core::ipar::kTransmission : core::ipar::kMuxGiven;
    ipar[core::ipar::kMonitor] = core::ipar::kMonitorNone;
    ipar[core::ipar::kSource] = 3;
    ipar[core::ipar::kReflection] = 111;
    ipar[core::ipar::kFileCount] = 1;
    ipar[core::ipar::kPoints] = static_cast<std::int32_t>(energy.size());
    rpar[core::rpar::kDSpacing] = numeric::CALDSP(1, 111);
    core::EQINI.XTAL = "Si  ";
    if (signal2.empty()) signal2.assign(energy.size(), 0.0f);
    const std::vector<float> signal3(energy.size(), 0.0f);
    core::WNWINI(name, title, energy, signal1, signal2, signal3, ipar, rpar, core::EQINI.XTAL);
    const std::vector<std::string> header = {"Cu foil, 10K"}, kinds = {"transmission", "", "", "MuX"},
                                   sources = {"", "", "NSLS"};
    core::Crjou(core::journal_of(name), title, header, kinds, sources, energy, {});
  }

  void write_cu() {
    std::vector<float> e(4096), i0(4096), i1(4096), m1(4096), m2(4096);
    const core::RawRead read = core::read_raw_columns(std::string(VORN_REALDATA_DIR) + "/raw/cu.012", 12,
                                                      {1, 2, 3, 3, 0, 0, 0, 0}, 3, 1, 4, {e, i0, i1, m1, m2});
    ASSERT_TRUE(read.status.ok) << read.status.message;
    const auto n = static_cast<std::size_t>(read.points);
    write_measurement("CU.INI", "cu.012", {e.begin(), e.begin() + n}, {i0.begin(), i0.begin() + n},
                      {i1.begin(), i1.begin() + n});
  }

  void write_xmu(const std::string& name, const std::string& file) {
    std::ifstream in(std::string(VORN_REALDATA_DIR) + "/mu/" + file);
    std::vector<float> e, mu;
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      double energy, value;
      if (fields >> energy >> value) e.push_back(float(energy)), mu.push_back(float(value));
    }
    write_measurement(name, file, e, mu);
  }

  // A measurement as read back; `mux` from its signals.
  struct Measurement {
    core::FixedText<14> title;
    std::vector<float> energy, mux;
    int files = 0, step = -1, mode = 0;
  };
  Measurement read_measurement(const std::string& name) {
    Measurement m;
    std::vector<float> e(4096), s1(4096), s2(4096), s3(4096);
    EXPECT_EQ(core::RNWINI(name, m.title, e, s1, s2, s3, core::EQINI.IPAR, core::EQINI.RPAR, core::EQINI.XTAL),
              core::kIniRead);
    const auto n = static_cast<std::size_t>(core::EQINI.IPAR[core::ipar::kPoints]);
    m.energy.assign(e.begin(), e.begin() + n);
    m.mux.assign(s1.begin(), s1.begin() + n);
    if (core::EQINI.IPAR[core::ipar::kExperiment] == core::ipar::kTransmission) {
      for (std::size_t i = 0; i < n; ++i) m.mux[i] = std::log(s1[i] / s2[i]);
    }
    m.files = core::EQINI.IPAR[core::ipar::kFileCount];
    m.step = core::EQINI.IPAR[core::ipar::kStep];
    m.mode = core::EQINI.IPAR[core::ipar::kExperiment];
    return m;
  }

  TemporaryWorkDir dir;
};

// Script lines that average the chosen files on file 1's grid and save
// AVG.INI without the plot (after the two opening plots).
const std::string kAverageOnFirstGrid =
    "key 13\nkey 13\n"       // the opening plots: full range, then the edge window
    "line 5\nline 1\n"       // Average, on file 1's energies
    "file AVG.INI\nbox no\n"  // output name; no plot
    "line\n";                // RETURN after "created"

TEST_F(AverageSession, MuxOfTwoCopperFoilsFollowsTheSplineAverage) {
  write_cu();
  write_xmu("C150.INI", "cu_150k.xmu");
  {
    PlotSession session("file CU.INI C150.INI\n" + kAverageOnFirstGrid);
    reduction::AVGINI();
    EXPECT_TRUE(session.shows("console: File AVG.INI created.")) << session.transcript();
  }
  const ReferenceCase& ref = reference("mux_cu_c150");
  const Measurement avg = read_measurement("AVG.INI");
  EXPECT_EQ(avg.title.trimmed(), "AVERAGED");
  EXPECT_EQ(avg.step, 0);
  EXPECT_EQ(avg.mode, 4);
  EXPECT_EQ(avg.files, 2);
  ASSERT_EQ(avg.energy.size(), ref["energy"].size());
  const double tolerance = 1e-4 * ref["spread"][0];  // of the MuX range
  for (std::size_t i = 0; i < avg.energy.size(); ++i) {
    ASSERT_FLOAT_EQ(avg.energy[i], float(ref["energy"][i]));
    ASSERT_NEAR(avg.mux[i], ref["average"][i], tolerance) << "at " << avg.energy[i] << " eV";
  }

  // The journal: the first file's head up to its d-spacing, then the
  // average with its stamp and the titles.
  EXPECT_EQ(TemporaryWorkDir::read(dir.work("AVG.JOU")),
            "\n"
            " AVG.JOU\n"
            "  Cu foil, 10K\n"
            "  INITIALISATION          2026-12-14   09:30:05\n"
            "  Type of experiment: transmission                              \n"
            "  Location of radiation source: NSLS      \n"
            "  Number of points:  612, Mono: Si  (111), DSPACE=  3.135012 A\n"
            " AVERAGING               12/14/26      09:30:05\n"
            "   FILES:\n"
            "   cu.012       \n"
            "   cu_150k.xmu  \n");
}

TEST_F(AverageSession, SplinesAverageCoarseOffsetGridsAcrossAnEdge) {
  const ReferenceCase& ref = reference("mux_synthetic");
  write_measurement("A.INI", "edge a", as_floats(ref["a_energy"]), as_floats(ref["a_mux"]));
  write_measurement("B.INI", "edge b", as_floats(ref["b_energy"]), as_floats(ref["b_mux"]));
  {
    PlotSession session("file A.INI B.INI\n" + kAverageOnFirstGrid);
    reduction::AVGINI();
  }
  const Measurement avg = read_measurement("AVG.INI");
  ASSERT_EQ(avg.mux.size(), ref["average"].size());
  const double tolerance = 1e-4 * ref["spread"][0];
  double linear_miss = 0.0;
  for (std::size_t i = 0; i < avg.mux.size(); ++i) {
    EXPECT_NEAR(avg.mux[i], ref["average"][i], tolerance) << "at " << avg.energy[i] << " eV";
    linear_miss = std::max(linear_miss, std::abs(ref["linear"][i] - ref["average"][i]));
  }
  EXPECT_GT(linear_miss, 50 * tolerance) << "the case tells splines from straight lines";
}

TEST_F(AverageSession, SkipsAveragesExcludesFilesAndAlignsEdges) {
  write_cu();
  write_xmu("C150.INI", "cu_150k.xmu");
  write_xmu("CUX.INI", "cu.xmu");
  {
    // An average of CU and C150 first (plot question cancelled: nothing
    // written), then one saved as AVG.INI.
    PlotSession cancelled("file CU.INI C150.INI\nkey 13\nkey 13\nline 5\nline 1\nfile AVG.INI\nbox cancel\n");
    reduction::AVGINI();
    EXPECT_FALSE(std::filesystem::exists(dir.work("AVG.INI")));
    PlotSession saved("file CU.INI C150.INI\n" + kAverageOnFirstGrid);
    reduction::AVGINI();
  }
  const Measurement cu = read_measurement("CU.INI");
  {
    // AVG.INI among them is skipped; C150 is excluded; CU and CUX (the
    // same spectrum) average to CU's MuX moved up by its offset.
    PlotSession session(
        "file AVG.INI CU.INI C150.INI CUX.INI\nkey 13\nkey 13\n"
        "line 2\ncheck 1162 1 1 0\ncheck 1162 3 1 0\nbutton 1\n"  // exclude C150 (CU and CUX unticked)
        "line 5\nline 1\nfile AVG2.INI\nbox no\nline\n");
    reduction::AVGINI();
    EXPECT_TRUE(session.shows(
        "console: File AVG.INI        is an averaged file. It will be skipped."))
        << session.transcript();
  }
  const Measurement avg = read_measurement("AVG2.INI");
  ASSERT_EQ(avg.mux.size(), cu.mux.size());
  EXPECT_EQ(avg.files, 2);
  // The curves were moved up with all three files loaded.
  float spread = 0.0f;
  for (const char* name : {"CU.INI", "C150.INI", "CUX.INI"}) {
    const Measurement m = read_measurement(name);
    spread = std::max(spread, *std::max_element(m.mux.begin(), m.mux.end()) -
                                  *std::min_element(m.mux.begin(), m.mux.end()));
  }
  const float offset = spread - *std::max_element(cu.mux.begin(), cu.mux.end());
  for (std::size_t i = 0; i < avg.mux.size(); ++i) ASSERT_NEAR(avg.mux[i], cu.mux[i] + offset, 1e-5f) << i;
}

TEST_F(AverageSession, TheAverageCarriesNoCorrectionOfItsFiles) {
  write_cu();
  std::filesystem::copy_file(dir.work("CU.INI"), dir.work("CUA.INI"));
  std::filesystem::copy_file(dir.work("CU.JOU"), dir.work("CUA.JOU"));
  // CU.INI as deglitching point 300 leaves it; read last, its header is
  // the one the average starts from.
  {
    core::FixedText<14> title;
    std::vector<float> e(4096), s1(4096), s2(4096), s3(4096);
    auto& ipar = core::EQINI.IPAR;
    auto& rpar = core::EQINI.RPAR;
    ASSERT_EQ(core::RNWINI("CU.INI", title, e, s1, s2, s3, ipar, rpar, core::EQINI.XTAL), core::kIniRead);
    ipar[core::ipar::kCorrectionCount] = 1;
    ipar[core::ipar::kCorrectionCount + 1] = 300;
    rpar[core::rpar::kFirstCorrection] = 1.998148f;
    core::WNWINI("CU.INI", title.str(), e, s1, s2, s3, ipar, rpar, core::EQINI.XTAL);
  }
  {
    PlotSession session("file CUA.INI CU.INI\n" + kAverageOnFirstGrid);
    reduction::AVGINI();
    EXPECT_TRUE(session.shows("console: File AVG.INI created.")) << session.transcript();
  }
  read_measurement("AVG.INI");
  const auto& ipar = core::EQINI.IPAR;
  const auto& rpar = core::EQINI.RPAR;
  EXPECT_EQ(ipar[core::ipar::kCorrectionCount], 0);
  for (std::size_t j = 1; j <= core::ipar::kMaxCorrections; ++j) {
    EXPECT_EQ(ipar[core::ipar::kCorrectionCount + j], 0) << j;
    EXPECT_EQ(rpar[core::rpar::kFirstCorrection + j - 1], 0.0f) << j;
  }
}

// The sample edge and shift columns of file `row`'s line in the last
// table of `transcript`.
std::pair<double, double> edge_and_shift(const std::string& transcript, int row) {
  const std::string marker = "console: " + std::string(row < 10 ? " " : "") + std::to_string(row) + " ";
  const std::size_t at = transcript.rfind(marker);
  if (at == std::string::npos) return {0.0, -999.0};
  const std::string line = transcript.substr(at + 9, 79);
  return {std::stod(line.substr(54, 9)), std::stod(line.substr(71, 8))};
}

TEST_F(AverageSession, ManualThenAutomaticShiftsAlignTheEdges) {
  write_cu();
  write_xmu("C150.INI", "cu_150k.xmu");
  PlotSession session(
      "file CU.INI C150.INI\nkey 13\nkey 13\n"
      "line 3\nline 2\nline 10\nkey 13\n"  // C150 by +10 eV by hand
      "line 4\nline 1\nkey 13\n"             // every file to CU's edge
      "line 4\nline 1\nkey 13\n"             // and once more
      "line 0\n");
  reduction::AVGINI();
  const std::string transcript = session.transcript();
  const auto [cu_edge, cu_shift] = edge_and_shift(transcript, 1);
  const auto [c150_edge, c150_shift] = edge_and_shift(transcript, 2);
  EXPECT_EQ(cu_shift, 0.0) << transcript;
  EXPECT_NEAR(c150_edge, cu_edge, 1.0) << transcript;
  EXPECT_NE(c150_shift, 10.0);
}

// The plotting menu's "Plot files in pairs": file 1 with each other file
// in turn. Escape on any plot of the series goes back to the plotting
// menu at once; RETURN goes on to the next pair.
TEST_F(AverageSession, EscapeEndsThePairsSeriesAndReturnGoesOn) {
  write_cu();
  write_xmu("C150.INI", "cu_150k.xmu");
  write_xmu("CUX.INI", "cu.xmu");
  write_xmu("CUY.INI", "cu.xmu");
  struct Case {
    const char* how;
    std::string leaves;                  // each way out followed by "windows"
    std::vector<std::string> waits;      // the window that waits after each
  };
  const std::string escape = "key 16777216\nwindows\n", enter = "key 13\nwindows\n";
  const Case cases[] = {
      {"Escape on the first pair", escape, {"VORN Console"}},
      {"RETURN, then Escape on the second pair", enter + escape, {"VORN Plot", "VORN Console"}},
      {"RETURN on every pair", enter + enter + enter, {"VORN Plot", "VORN Plot", "VORN Console"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    PlotSession session("file CU.INI C150.INI CUX.INI CUY.INI\nkey 13\nkey 13\n"
                        "line 1\nline 1\nline 1\n" +  // Plotting, in pairs, with file 1
                        c.leaves + "line 0\nline 0\n");  // Ready with plotting; Escape from average
    reduction::AVGINI();
    const std::string t = session.transcript();
    std::vector<std::string> waits;
    std::istringstream lines(t);
    for (std::string line; std::getline(lines, line);)
      if (line.starts_with("front: ")) waits.push_back(line.substr(7));
    EXPECT_EQ(waits, c.waits) << t;
    // The plotting menu before the series and once after it, waiting
    // when the console's turn came.
    const std::string menu_end = "console:   3.  Plot all files.\nconsole: \nprompt: Enter number: \n";
    int menus = 0;
    for (std::size_t at = t.find(menu_end); at != std::string::npos; at = t.find(menu_end, at + 1)) ++menus;
    EXPECT_EQ(menus, 2) << t;
    EXPECT_LT(t.rfind(menu_end), t.rfind("front: VORN Console")) << t;
  }
}

// An average is never written over a file it averages, nor over the
// journal of one, nor with a journal of its own name: each such name is
// refused with its reason and asked again, as is an existing file the
// user does not want replaced; the shifts and files stay for the average.
TEST_F(AverageSession, AnOutputThatIsAnAveragedFileIsRefusedAndAskedAgain) {
  write_cu();
  write_xmu("C150.INI", "cu_150k.xmu");
  TemporaryWorkDir::write(dir.work("OLD.INI"), "kept");
  std::vector<std::string> inputs;
  for (const char* name : {"CU.INI", "CU.JOU", "C150.INI", "C150.JOU"})
    inputs.push_back(TemporaryWorkDir::read(dir.work(name)));
  {
    PlotSession session(
        "file CU.INI C150.INI\nkey 13\nkey 13\n"
        "line 3\nline 2\nline 1.5\nkey 13\n"  // C150 shifted by 1.5 eV
        "line 5\nline 1\n"
        "file CU.INI\nbox ok\n"           // the first file
        "file c150.ini\nbox ok\n"        // the other, in small letters
        "file CU.XYZ\nbox ok\n"          // its journal would be CU.JOU
        "file AVERAGE000001.\nbox ok\n"  // its journal would have its name
        "file OLD.INI\nbox no\n"         // not replaced: chosen again
        "file AVERAGE00001.\nbox no\nline\n");
    reduction::AVGINI();
    const std::string refused = "box: VORN error | ";
    const std::string again = "; choose another name -> ok";
    EXPECT_EQ(box_lines(session.transcript()),
              (std::vector<std::string>{
                  refused + "CU.INI is one of the averaged files" + again,
                  refused + "C150.INI is one of the averaged files" + again,
                  refused + "CU.XYZ: its journal CU.JOU is the journal of CU.INI, one of the averaged files" + again,
                  refused + "AVERAGE000001.: its journal would be named AVERAGE000001. too (names are cut to 14 "
                            "characters)" + again,
                  "box: VORN | OLD.INI already exists. Do you want to overwrite this file ? -> no",
                  "box: VORN | Do you want to plot the averaged data ? -> no"}))
        << session.transcript();
    EXPECT_TRUE(session.shows("console: File AVERAGE00001. created.")) << session.transcript();
  }
  EXPECT_EQ(read_measurement("AVERAGE00001.").files, 2);
  EXPECT_NE(TemporaryWorkDir::read(dir.work("AVERAGE00001.J")), "");
  EXPECT_EQ(TemporaryWorkDir::read(dir.work("OLD.INI")), "kept");
  std::size_t i = 0;
  for (const char* name : {"CU.INI", "CU.JOU", "C150.INI", "C150.JOU"})
    EXPECT_EQ(TemporaryWorkDir::read(dir.work(name)), inputs[i++]) << name;
}

// The measurement average offers the first file's base with "_AV", which
// RETURN accepts.
TEST_F(AverageSession, AMeasurementAverageWritesTheNameOfferedOnReturn) {
  write_cu();
  write_xmu("C150.INI", "cu_150k.xmu");
  {
    PlotSession session("file CU.INI C150.INI\nkey 13\nkey 13\nline 5\nline 1\nfile\nbox no\nline\n");
    reduction::AVGINI();
    EXPECT_TRUE(session.shows("console: File CU_AV.INI created.")) << session.transcript();
  }
  EXPECT_EQ(read_measurement("CU_AV.INI").files, 2);
}

// A name the average would refuse (its journal another measurement's) is
// not offered: RETURN on the chooser finds no name to take.
TEST_F(AverageSession, AMeasurementAverageOffersNoNameItWouldRefuse) {
  write_cu();
  write_xmu("C150.INI", "cu_150k.xmu");
  write_xmu("CU_AV.B.INI", "cu_150k.xmu");  // its journal is CU_AV.JOU
  TemporaryWorkDir::write(dir.work("CU_AV.JOU"), " CU_AV.JOU\n");
  PlotSession session("file CU.INI C150.INI\nkey 13\nkey 13\nline 5\nline 1\nfile\n");
  EXPECT_THROW(reduction::AVGINI(), std::runtime_error);
  EXPECT_TRUE(session.shows(R"(script: expected file [NAME] [type N]|cancel for the chooser "Averaged Data", found "file" (line 6))"))
      << session.transcript();
  EXPECT_EQ(TemporaryWorkDir::read(dir.work("CU_AV.JOU")), " CU_AV.JOU\n");
}

// A journal already in the work folder is another measurement's, and the
// name is refused with that measurement named, or it is alone and the
// user is asked before it is replaced; No chooses again, Cancel ends.
TEST_F(AverageSession, AJournalAlreadyThereIsRefusedOrAskedAbout) {
  write_cu();
  write_xmu("C150.INI", "cu_150k.xmu");
  write_xmu("OTHER.INI", "cu_150k.xmu");
  TemporaryWorkDir::write(dir.work("LONE.JOU"), "a journal alone\n");
  const std::string other_journal = TemporaryWorkDir::read(dir.work("OTHER.JOU"));
  {
    PlotSession session(
        "file CU.INI C150.INI\nkey 13\nkey 13\nline 5\nline 1\n"
        "file OTHER.XYZ\nbox ok\n"
        "file LONE.INI\nbox no\n"
        "file LONE.INI\nbox yes\nbox no\nline\n");
    reduction::AVGINI();
    EXPECT_EQ(box_lines(session.transcript()),
              (std::vector<std::string>{
                  "box: VORN error | OTHER.XYZ: its journal OTHER.JOU is the journal of the measurement OTHER.INI; "
                  "choose another name -> ok",
                  "box: VORN | LONE.JOU already exists. Do you want to overwrite this file ? -> no",
                  "box: VORN | LONE.JOU already exists. Do you want to overwrite this file ? -> yes",
                  "box: VORN | Do you want to plot the averaged data ? -> no"}))
        << session.transcript();
  }
  EXPECT_EQ(TemporaryWorkDir::read(dir.work("OTHER.JOU")), other_journal);
  EXPECT_FALSE(std::filesystem::exists(dir.work("OTHER.XYZ")));
  EXPECT_EQ(read_measurement("LONE.INI").files, 2);
  EXPECT_TRUE(TemporaryWorkDir::read(dir.work("LONE.JOU")).starts_with("\n LONE.JOU\n"));

  // Cancel at the question ends the command; nothing is written.
  TemporaryWorkDir::write(dir.work("ALONE.JOU"), "a journal alone\n");
  {
    PlotSession session("file CU.INI C150.INI\nkey 13\nkey 13\nline 5\nline 1\nfile ALONE.INI\nbox cancel\n");
    reduction::AVGINI();
    EXPECT_TRUE(session.shows("box: VORN | ALONE.JOU already exists. Do you want to overwrite this file ? -> cancel"))
        << session.transcript();
  }
  EXPECT_FALSE(std::filesystem::exists(dir.work("ALONE.INI")));
  EXPECT_EQ(TemporaryWorkDir::read(dir.work("ALONE.JOU")), "a journal alone\n");
}

// The average and its journal are one change: when the journal cannot be
// put in place, the .INI put there before it goes back, and the command
// ends with the message of the failed save.
TEST_F(AverageSession, AFailedSaveLeavesTheMeasurementAndItsJournalBothOld) {
  write_cu();
  write_xmu("C150.INI", "cu_150k.xmu");
  TemporaryWorkDir::write(dir.work("OLD.INI"), "old measurement");
  TemporaryWorkDir::write(dir.work("OLD.JOU"), "old journal\n");
  const std::string journal = dir.work("OLD.JOU");
  core::set_replace_check([journal](core::ReplaceStep step, const std::string& path) {
    return step == core::ReplaceStep::kPutInPlace && path == journal ? ENOSPC : 0;
  });
  std::string ended;
  {
    PlotSession session("file CU.INI C150.INI\nkey 13\nkey 13\nline 5\nline 1\nfile OLD.INI\nbox yes\nbox no\n");
    try {
      reduction::AVGINI();
    } catch (const std::runtime_error& end) {
      ended = end.what();
    }
  }
  core::set_replace_check({});
  EXPECT_EQ(ended, "the program ended with 2: " + core::write_failure_message(journal, ENOSPC));
  EXPECT_EQ(TemporaryWorkDir::read(dir.work("OLD.INI")), "old measurement");
  EXPECT_EQ(TemporaryWorkDir::read(journal), "old journal\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.work("")), {}), 6);
}

TEST_F(AverageSession, TooFewFilesAskToTryAgain) {
  write_cu();
  PlotSession session("file CU.INI\nbox yes\nfile cancel\n");
  reduction::AVGINI();
  EXPECT_TRUE(session.shows("console: You must average at least two files!")) << session.transcript();
}

// Writes a single transform `name` of `r` and `values` (k 3-14, weight kw).
void write_transform(const std::string& name, const std::vector<double>& r,
                     const std::vector<std::complex<double>>& values, int kw = 2) {
  const std::vector<std::string> sources = {"CU10K.CHI"};
  const std::vector<double> low = {3.0}, high = {14.0};
  core::TransformFile file;
  file.sources = sources;
  file.k_lower = low;
  file.k_upper = high;
  file.k_weight = kw;
  file.r = r;
  file.transform = values;
  core::WRFTFL(name, file);
}

TEST_F(AverageSession, TransformsAverageToTheComplexMeanAndSpread) {
  const ReferenceCase& ref = reference("ft_three");
  const std::vector<double>& r = ref["r"];
  for (int t = 0; t < 3; ++t) {
    std::vector<std::complex<double>> values;
    for (std::size_t j = 0; j < r.size(); ++j)
      values.emplace_back(ref["re" + std::to_string(t)][j], ref["im" + std::to_string(t)][j]);
    write_transform(std::string(1, char('A' + t)) + ".FT", r, values);
  }
  {
    PlotSession session("file A.FT B.FT C.FT\nkey 13\nline 5\nfile AVG\n");
    reduction::AVGFT();
    EXPECT_TRUE(session.shows("console:  1  A.FT        CU10K.CHI      3.00  14.00   2   uncorrected"))
        << session.transcript();
  }
  core::TransformHeader header;
  std::vector<double> r_read(4096);
  std::vector<std::complex<double>> mean(4096), spread(4096);
  int n = 0;
  const core::FileStatus read =
      core::read_ft_file(dir.work("AVG.FT"), header, r_read, mean, spread, n, 14, 13);
  ASSERT_TRUE(read.ok) << read.message;
  EXPECT_EQ(header.n_files, 3);
  ASSERT_EQ(n, static_cast<int>(r.size()));
  double largest = 0.0;
  for (const double v : ref["mean_re"]) largest = std::max(largest, std::abs(v));
  const double written = 1e-7 * largest;  // 8 significant digits of the file
  for (int j = 0; j < n; ++j) {
    EXPECT_NEAR(mean[j].real(), ref["mean_re"][j], written) << j;
    EXPECT_NEAR(mean[j].imag(), ref["mean_im"][j], written) << j;
    EXPECT_NEAR(spread[j].real(), ref["spread_re"][j], written) << j;
    EXPECT_NEAR(spread[j].imag(), ref["spread_im"][j], written) << j;
  }
}

// The transform average refuses one of its files as the output; No at
// the question about an existing file brings the chooser back on the
// name typed, Cancel there goes back to the menu with the files still
// chosen, and the name offered is accepted as offered.
TEST_F(AverageSession, ATransformOutputThatIsAnAveragedFileIsAskedAgain) {
  const ReferenceCase& ref = reference("ft_three");
  const std::vector<double>& r = ref["r"];
  std::vector<std::complex<double>> values;
  for (std::size_t j = 0; j < r.size(); ++j) values.emplace_back(ref["re0"][j], ref["im0"][j]);
  for (const char* name : {"A.FT", "B.FT"}) write_transform(name, r, values);
  TemporaryWorkDir::write(dir.work("OLD.FT"), "kept");
  const std::string first = TemporaryWorkDir::read(dir.work("A.FT"));
  const std::string chooser = "chooser: Save averaged Fourier Transfor | *.FT|*.FT| -> ";
  const std::string question = "box: VORN | OLD.FT already exists. Do you want to overwrite this file ? -> no\n";
  {
    PlotSession session(
        "file A.FT B.FT\nkey 13\nline 5\n"
        "file a.ft\nbox ok\n"     // one of the averaged files
        "file OLD.FT\nbox no\n"   // not replaced: chosen again
        "file\nbox no\n"          // the name typed, offered again
        "file cancel\n"           // back to the menu
        "line 5\nfile\n");        // the name offered
    reduction::AVGFT();
    EXPECT_TRUE(session.shows("box: VORN error | A.FT is one of the averaged files; choose another name -> ok"))
        << session.transcript();
    EXPECT_NE(session.transcript().find(chooser + dir.work("OLD.FT") + "\n" + question + chooser + dir.work("OLD.FT") +
                                        "\n" + question + chooser + "cancel\n"),
              std::string::npos)
        << session.transcript();
    EXPECT_TRUE(session.shows(chooser + dir.work("A_AV.FT"))) << session.transcript();
  }
  EXPECT_EQ(TemporaryWorkDir::read(dir.work("A.FT")), first);
  EXPECT_EQ(TemporaryWorkDir::read(dir.work("OLD.FT")), "kept");
  EXPECT_NE(TemporaryWorkDir::read(dir.work("A_AV.FT")), "");
}

// One file named twice in one choice would be averaged as two: the same
// name (the chooser's names come upper-cased, so also one in other
// letters) or two names of one file through a link or a hard link. The
// choice is refused, naming the file, and made again.
TEST_F(AverageSession, AFileChosenTwiceIsRefusedNamingIt) {
  const ReferenceCase& ref = reference("ft_three");
  const std::vector<double>& r = ref["r"];
  std::vector<std::complex<double>> values;
  for (std::size_t j = 0; j < r.size(); ++j) values.emplace_back(ref["re0"][j], ref["im0"][j]);
  for (const char* name : {"A.FT", "B.FT"}) write_transform(name, r, values);
  std::filesystem::create_symlink("A.FT", dir.work("LINK.FT"));
  std::filesystem::create_hard_link(dir.work("B.FT"), dir.work("HARD.FT"));
  PlotSession session(
      "file A.FT a.ft\nbox ok\n"
      "file A.FT B.FT b.ft\nbox ok\n"
      "file LINK.FT B.FT A.FT\nbox ok\n"
      "file A.FT B.FT HARD.FT\nbox ok\n"
      "file A.FT B.FT\nkey 13\nline 0\n");
  reduction::AVGFT();
  const std::string again = "; choose the files again -> ok";
  for (const std::string& line : {"A.FT is chosen twice" + again, "B.FT is chosen twice" + again,
                                 "LINK.FT and A.FT are one file (one file through a link)" + again,
                                 "B.FT and HARD.FT are one file (one file through a link)" + again}) {
    EXPECT_TRUE(session.shows("box: VORN error | " + line)) << line << session.transcript();
  }
  EXPECT_EQ(session.transcript().find("You need at least two files"), std::string::npos);
  EXPECT_NE(session.transcript().find("console:  2  B.FT "), std::string::npos) << session.transcript();
}

// The measurement average refuses one measurement named twice the same
// way, and averages once the files are chosen again.
TEST_F(AverageSession, AMeasurementChosenTwiceIsRefusedNamingIt) {
  write_cu();
  write_xmu("C150.INI", "cu_150k.xmu");
  std::filesystem::create_hard_link(dir.work("C150.INI"), dir.work("HARD.INI"));
  {
    PlotSession session("file CU.INI cu.ini\nbox ok\n"
                        "file C150.INI HARD.INI\nbox ok\n"
                        "file CU.INI C150.INI\n" +
                        kAverageOnFirstGrid);
    reduction::AVGINI();
    const std::string again = "; choose the files again -> ok";
    for (const std::string& line :
         {"CU.INI is chosen twice" + again, "C150.INI and HARD.INI are one file (one file through a link)" + again}) {
      EXPECT_TRUE(session.shows("box: VORN error | " + line)) << line << session.transcript();
    }
  }
  EXPECT_EQ(read_measurement("AVG.INI").files, 2);
}

// One measurement by two names, on disk in small, capital or mixed
// letters, through a hard or a symbolic link, is refused as one file, and
// so is the average's output on its second name; the files chosen again
// are averaged and the measurement keeps its bytes.
TEST_F(AverageSession, OneMeasurementByTwoNamesIsRefusedWhateverTheCaseOnDisk) {
  write_cu();
  struct Case {
    const char* what;
    const char *on_disk, *second;  // FE.INI and FEX.INI as on disk
    bool hard;
  };
  const Case cases[] = {
      {"small letters, a hard link", "fe.ini", "fex.ini", true},
      {"capitals, a symbolic link", "FE.INI", "FEX.INI", false},
      {"mixed case, a hard link", "fe.INI", "Fex.Ini", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_xmu(c.on_disk, "cu_150k.xmu");
    if (c.hard)
      std::filesystem::create_hard_link(dir.work(c.on_disk), dir.work(c.second));
    else
      std::filesystem::create_symlink(c.on_disk, dir.work(c.second));
    const std::string measurement = TemporaryWorkDir::read(dir.work(c.on_disk));
    {
      PlotSession session("file fe.ini fex.ini\nbox ok\n"
                          "file CU.INI FE.INI\nkey 13\nkey 13\nline 5\nline 1\n"
                          "file fex.ini\nbox ok\nfile AVG.INI\nbox no\nline\n");
      reduction::AVGINI();
      for (const std::string line :
           {"FE.INI and FEX.INI are one file (one file through a link); choose the files again -> ok",
            "FE.INI is one of the averaged files (one file through a link); choose another name -> ok"}) {
        EXPECT_TRUE(session.shows("box: VORN error | " + line)) << line << session.transcript();
      }
    }
    EXPECT_EQ(read_measurement("AVG.INI").files, 2);
    EXPECT_EQ(TemporaryWorkDir::read(dir.work(c.on_disk)), measurement);
    for (const char* name : {c.on_disk, c.second, "AVG.INI", "AVG.JOU"}) std::filesystem::remove(dir.work(name));
  }
}

TEST_F(AverageSession, PlotFlagsOfTransformsMoveWithTheirFilesOnExclude) {
  std::vector<double> r;
  std::vector<std::complex<double>> values;
  for (int j = 0; j < 401; ++j) r.push_back(0.02 * j), values.emplace_back(std::exp(-j * 0.01), 0.5);
  for (const char* name : {"A.FT", "B.FT", "C.FT"}) write_transform(name, r, values);
  PlotSession session(
      "file A.FT B.FT C.FT\nkey 13\n"
      "line 3\ncheck 1162 2 1 0\nbutton 1\nkey 13\n"  // plot A and C only
      "line 4\ncheck 1162 3 1 0\nbutton 1\n"           // exclude A (ticked as plotted; C unticked)
      "line 3\nbutton 2\n"                             // the plot choice: B unflagged, C flagged
      "line 0\n");
  reduction::AVGFT();
  const std::string t = session.transcript();
  const std::size_t last = t.rfind("dialog 122: shown");
  ASSERT_NE(last, std::string::npos) << t;
  const std::size_t filled = t.rfind("dialog 122 grid 1162 cell 1 1 = ", last);
  ASSERT_NE(filled, std::string::npos) << t;
  EXPECT_EQ(t.substr(filled, last - filled),
            "dialog 122 grid 1162 cell 1 1 = 0\n"
            "dialog 122 grid 1162 cell 2 1 = 1\n"
            "dialog 122 grid 1162 cell 1 2 = B.FT         \n"
            "dialog 122 grid 1162 cell 2 2 = C.FT         \n")
      << t;
}

TEST_F(AverageSession, TransformsThatDoNotMatchAreRefused) {
  std::vector<double> r;
  std::vector<std::complex<double>> values;
  for (int j = 0; j < 401; ++j) r.push_back(0.02 * j), values.emplace_back(std::exp(-j * 0.01), 0.5);
  write_transform("GOOD.FT", r, values);
  std::vector<double> shifted(r);
  for (double& v : shifted) v += 0.02;
  write_transform("LATE.FT", shifted, values);
  write_transform("KW3.FT", r, values, 3);
  write_transform("SHORT.FT", std::vector<double>(r.begin(), r.begin() + 300),
                  std::vector<std::complex<double>>(values.begin(), values.begin() + 300));
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"LATE.FT", "console: LATE.FT does not start at 0."},
      {"KW3.FT", "console: KW3.FT was calculated with a different k-weighting than GOOD.FT."},
      {"SHORT.FT", "console: SHORT.FT does not have the R grid of GOOD.FT."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto before = std::distance(std::filesystem::directory_iterator(dir.work("")), {});
    PlotSession session(std::string("file GOOD.FT ") + c.file + "\nline\n");
    reduction::AVGFT();
    EXPECT_TRUE(session.shows(c.message)) << session.transcript();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.work("")), {}), before);
  }
}

// Writes the chi file `name` of the reference case's columns `key`_k and `key`_chi.
void write_chi(const TemporaryWorkDir& dir, const std::string& name, const std::string& key) {
  const ReferenceCase& ref = reference("exafs_three");
  ASSERT_TRUE(core::write_chi_file(dir.work(name), name, std::span(ref[key + "_k"]), std::span(ref[key + "_chi"]),
                                   std::span<const double>(), {})
                  .ok);
}

struct ChiFile {
  std::vector<double> k, chi, sd;
  std::vector<std::string> lines;
};
ChiFile read_chi(const TemporaryWorkDir& dir, const std::string& name) {
  ChiFile f;
  f.k.resize(4096);
  f.chi.resize(4096);
  f.sd.resize(4096);
  int n = 0;
  const core::FileStatus read = core::read_chi_file(dir.work(name), f.k, f.chi, f.sd, n);
  EXPECT_TRUE(read.ok) << read.message;
  for (auto* column : {&f.k, &f.chi, &f.sd}) column->resize(n);
  std::istringstream text(TemporaryWorkDir::read(dir.work(name)));
  for (std::string line; std::getline(text, line);) f.lines.push_back(line);
  return f;
}

// The tolerance of a value written with 8 significant digits.
double written(double value) { return 1e-7 * std::abs(value) + 1e-15; }

TEST_F(AverageSession, ExafsFilesAverageWithDeviationsAfterAShift) {
  write_chi(dir, "CU10K.CHI", "cu10k");
  write_chi(dir, "COPPER.CHI", "copper");
  write_chi(dir, "CU.CAL", "cal");
  {
    PlotSession session(
        "file CU10K.CHI COPPER.CHI CU.CAL\nkey 13\n"
        "line 5\nline 2\nline 2\nkey 13\n"  // COPPER's edge by +2 eV
        "line 6\nfile AVG\nkey 13\n");       // average, name, its plot
    reduction::AVGCHI();
    EXPECT_TRUE(session.shows("console:   2   COPPER.CHI          2.00")) << session.transcript();
  }
  const ReferenceCase& ref = reference("exafs_three");
  const ChiFile avg = read_chi(dir, "AVG.CHI");
  ASSERT_EQ(avg.k.size(), ref["grid"].size());
  for (std::size_t i = 0; i < avg.k.size(); ++i) {
    ASSERT_NEAR(avg.k[i], ref["grid"][i], written(ref["grid"][i])) << i;
    ASSERT_NEAR(avg.chi[i], ref["mean"][i], written(ref["mean"][i])) << "at k " << avg.k[i];
    ASSERT_NEAR(avg.sd[i], ref["sd"][i], written(ref["sd"][i])) << "at k " << avg.k[i];
  }
  const std::vector<std::string> comments = {" Averaged files    Eo shift (eV)",
                                             "   CU10K.CHI         0.00",
                                             "   COPPER.CHI        2.00",
                                             "   CU.CAL            0.00"};
  for (const std::string& c : comments) {
    EXPECT_NE(std::find_if(avg.lines.begin(), avg.lines.end(),
                           [&](const std::string& l) { return l.starts_with(" " + c); }),
              avg.lines.end())
        << c;
  }
}

// The EXAFS average compares the name as it is written: "cu10k" (the
// chooser adds the type) is CU10K.CHI, one of the averaged files.
TEST_F(AverageSession, AnExafsOutputInOtherLettersIsRefused) {
  write_chi(dir, "CU10K.CHI", "cu10k");
  write_chi(dir, "COPPER.CHI", "copper");
  const std::string cu10k = TemporaryWorkDir::read(dir.work("CU10K.CHI"));
  {
    PlotSession session("file CU10K.CHI COPPER.CHI\nkey 13\nline 6\nfile cu10k\nbox ok\nfile AVG\nkey 13\n");
    reduction::AVGCHI();
    EXPECT_TRUE(session.shows("box: VORN error | CU10K.CHI is one of the averaged files; choose another name -> ok"))
        << session.transcript();
  }
  EXPECT_EQ(TemporaryWorkDir::read(dir.work("CU10K.CHI")), cu10k);
  EXPECT_FALSE(read_chi(dir, "AVG.CHI").k.empty());
}

// A name without a dot takes the type, and is refused, naming the limit,
// when it is then longer than the 13 characters of an EXAFS file; one of
// 13 is written whole.
TEST_F(AverageSession, AnExafsOutputLongerWithItsTypeIsRefused) {
  write_chi(dir, "CU10K.CHI", "cu10k");
  write_chi(dir, "COPPER.CHI", "copper");
  {
    PlotSession session("file CU10K.CHI COPPER.CHI\nkey 13\nline 6\nfile ABCDEFGHIJ\nbox ok\nfile ABCDEFGHI\nkey 13\n");
    reduction::AVGCHI();
    EXPECT_NE(session.transcript().find("box: VORN error | The file name ABCDEFGHIJ.CHI is too long: names can not "
                                        "exceed 13 characters"),
              std::string::npos)
        << session.transcript();
  }
  EXPECT_FALSE(std::filesystem::exists(dir.work("ABCDEFGHIJ.CH")));
  EXPECT_FALSE(std::filesystem::exists(dir.work("ABCDEFGHIJ.CHI")));
  EXPECT_FALSE(read_chi(dir, "ABCDEFGHI.CHI").k.empty());
}

// The EXAFS average the same way: one .CHI by two names is refused, and
// so is the average written over its second name.
TEST_F(AverageSession, OneExafsFileByTwoNamesIsRefusedWhateverTheCaseOnDisk) {
  write_chi(dir, "COPPER.CHI", "copper");
  struct Case {
    const char* what;
    const char *on_disk, *second;  // CU10K.CHI and CUX.CHI as on disk
    bool hard;
  };
  const Case cases[] = {
      {"small letters, a symbolic link", "cu10k.chi", "cux.chi", false},
      {"capitals, a hard link", "CU10K.CHI", "CUX.CHI", true},
      {"mixed case, a hard link", "Cu10k.CHI", "cuX.Chi", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_chi(dir, c.on_disk, "cu10k");
    if (c.hard)
      std::filesystem::create_hard_link(dir.work(c.on_disk), dir.work(c.second));
    else
      std::filesystem::create_symlink(c.on_disk, dir.work(c.second));
    const std::string chi = TemporaryWorkDir::read(dir.work(c.on_disk));
    {
      PlotSession session("file cu10k.chi cux.chi\nbox ok\n"
                          "file CU10K.CHI COPPER.CHI\nkey 13\nline 6\nfile cux\nbox ok\nfile AVG\nkey 13\n");
      reduction::AVGCHI();
      for (const std::string line :
           {"CU10K.CHI and CUX.CHI are one file (one file through a link); choose the files again -> ok",
            "CU10K.CHI is one of the averaged files (one file through a link); choose another name -> ok"}) {
        EXPECT_TRUE(session.shows("box: VORN error | " + line)) << line << session.transcript();
      }
    }
    EXPECT_FALSE(read_chi(dir, "AVG.CHI").k.empty());
    EXPECT_EQ(TemporaryWorkDir::read(dir.work(c.on_disk)), chi);
    for (const char* name : {c.on_disk, c.second, "AVG.CHI"}) std::filesystem::remove(dir.work(name));
  }
}

// The name an average offers is one it accepts: the first file's base
// followed by "_AV", cut to fit, and none when that is an averaged file.
TEST_F(AverageSession, TheOfferedOutputNameIsNoneOfTheAveragedFiles) {
  struct Case {
    const char* what;
    std::vector<std::string> averaged;
    const char* extension;
    const char* offer;
  };
  const Case cases[] = {
      {"chi", {"CU10K.CHI    ", "COPPER.CHI   "}, ".CHI", "CU10K_AV.CHI"},
      {"transform", {"A.FT", "B.FT"}, ".FT", "A_AV.FT"},
      {"filtered chi of a name without a dot", {"CU10K", "B.INF"}, ".INF", "CU10K_AV.INF"},
      {"a base of six fits whole", {"ABCDEF.CHI", "B.CHI"}, ".CHI", "ABCDEF_AV.CHI"},
      {"a base of seven is cut", {"ABCDEFG.CHI", "B.CHI"}, ".CHI", "ABCDEF_AV.CHI"},
      {"the offer is an averaged file", {"CU.CHI", "cu_av.chi"}, ".CHI", ""},
      {"more than one dot: the base ends at the first", {"CU.10K.CHI", "B.CHI"}, ".CHI", "CU_AV.CHI"},
      {"more than one dot, a measurement", {"CU.10K.B.INI", "B.INI"}, ".INI", "CU_AV.INI"},
      {"more than one dot, the offer an averaged file", {"CU.1.CHI", "CU_AV.CHI"}, ".CHI", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(reduction::average_output_offer(c.averaged, c.extension, 13), c.offer);
  }
}

TEST_F(AverageSession, AnExafsAverageWritesTheNameOfferedOnReturn) {
  write_chi(dir, "CU10K.CHI", "cu10k");
  write_chi(dir, "COPPER.CHI", "copper");
  {
    PlotSession session("file CU10K.CHI COPPER.CHI\nkey 13\nline 6\nfile\nkey 13\n");
    reduction::AVGCHI();
    EXPECT_TRUE(session.shows("chooser: Save averaged data | EXAFS Data|*.CHI;*.INF;*.CAL;*.REF| -> " +
                              dir.work("CU10K_AV.CHI")))
        << session.transcript();
  }
  const ChiFile avg = read_chi(dir, "CU10K_AV.CHI");
  EXPECT_FALSE(avg.k.empty());
  EXPECT_TRUE(avg.lines.front().starts_with(" CU10K_AV.CHI")) << avg.lines.front();
}

// A first file named with more than one dot: the averages offer its
// name up to the first dot with "_AV", and RETURN writes that name.
TEST_F(AverageSession, NamesWithMoreThanOneDotOfferTheFirstBaseWhichReturnWrites) {
  write_xmu("CU.10K.INI", "cu_150k.xmu");
  write_xmu("C150.INI", "cu_150k.xmu");
  {
    PlotSession session("file CU.10K.INI C150.INI\nkey 13\nkey 13\nline 5\nline 1\nfile\nbox no\nline\n");
    reduction::AVGINI();
    EXPECT_TRUE(session.shows("console: File CU_AV.INI created.")) << session.transcript();
  }
  EXPECT_EQ(read_measurement("CU_AV.INI").files, 2);
  EXPECT_NE(TemporaryWorkDir::read(dir.work("CU_AV.JOU")), "");
  write_chi(dir, "CU.10K.CHI", "cu10k");
  write_chi(dir, "COPPER.CHI", "copper");
  {
    PlotSession session("file CU.10K.CHI COPPER.CHI\nkey 13\nline 6\nfile\nkey 13\n");
    reduction::AVGCHI();
    EXPECT_TRUE(session.shows("chooser: Save averaged data | EXAFS Data|*.CHI;*.INF;*.CAL;*.REF| -> " +
                              dir.work("CU_AV.CHI")))
        << session.transcript();
  }
  EXPECT_FALSE(read_chi(dir, "CU_AV.CHI").k.empty());
}

TEST_F(AverageSession, ExafsGridStillRisesAfterTheLowestFileIsShiftedUp) {
  write_chi(dir, "CU10K.CHI", "cu10k");
  write_chi(dir, "CU.CAL", "cal");
  PlotSession session("file CU10K.CHI CU.CAL\nkey 13\nline 5\nline 1\nline 5\nkey 13\nline 6\nfile AVG\nkey 13\n");
  reduction::AVGCHI();
  const ChiFile avg = read_chi(dir, "AVG.CHI");
  ASSERT_GT(avg.k.size(), 200u);
  for (std::size_t i = 1; i < avg.k.size(); ++i) ASSERT_GT(avg.k[i], avg.k[i - 1]) << i;
}

TEST_F(AverageSession, FilteredFilesAverageToSevenColumnsAndTheMeanRRange) {
  std::vector<double> k, chi, amplitude, phase;
  for (int i = 0; i <= 200; ++i) {
    k.push_back(3.0 + 0.05 * i);
    amplitude.push_back(std::exp(-0.01 * k.back() * k.back()));
    phase.push_back(5.0 * k.back());
    chi.push_back(amplitude.back() * std::sin(phase.back()));
  }
  core::FilterRanges ranges;
  ranges.k_min_reliable = ranges.k_min_forward = 3.0;
  ranges.k_max_reliable = ranges.k_max_forward = 13.0;
  for (const auto& [name, r_min, r_max, scale] :
       {std::tuple{"A.INF", 1.7, 2.9, 1.0}, std::tuple{"B.INF", 1.8, 3.1, 1.1}}) {
    ranges.r_min_inverse = r_min;
    ranges.r_max_inverse = r_max;
    std::vector<double> scaled(amplitude), scaled_chi(chi);
    for (double& a : scaled) a *= scale;
    for (double& c : scaled_chi) c *= scale;
    ASSERT_TRUE(core::write_inf_file(dir.work(name), "CU10K.CHI", "", ranges,
                                     {k, scaled_chi, scaled, phase, {}, {}, {}}, 0, k.size())
                    .ok);
  }
  {
    // The filtered file's own chooser refuses an averaged file too.
    PlotSession session("file A.INF B.INF\nkey 13\nline 6\nfile AVG\nkey 13\nfile b.inf\nbox ok\nfile AVG.INF\n");
    reduction::AVGCHI();
    EXPECT_TRUE(session.shows("console: Averaging of Fourier Filtered data will be done.")) << session.transcript();
    EXPECT_TRUE(session.shows("box: VORN error | B.INF is one of the averaged files; choose another name -> ok"))
        << session.transcript();
  }
  std::vector<double> c[7];
  for (auto& column : c) column.resize(4096);
  int n = 0;
  core::FilterRanges read;
  ASSERT_TRUE(core::read_inf_file(dir.work("AVG.INF"), {c[0], c[1], c[2], c[3], c[4], c[5], c[6]}, n, read).ok);
  ASSERT_EQ(n, 201);
  EXPECT_NEAR(read.r_min_inverse, 1.75, 1e-6);
  EXPECT_NEAR(read.r_max_inverse, 3.0, 1e-6);
  EXPECT_NEAR(c[2][100], 1.05 * amplitude[100], written(amplitude[100]));
  EXPECT_NEAR(c[5][100], 0.1 * amplitude[100] / std::sqrt(2.0), 1e-6);
}

// Filtered files hold chi = 0 outside their window, and so does its
// deviation: the amplitude's and the phase's, computed all the same, are
// written. SHELL.INF and EST.INF differ in phase at every point.
TEST_F(AverageSession, FilteredFilesWithChiZeroKeepEveryDeviation) {
  for (const char* name : {"SHELL.INF", "EST.INF"})
    std::filesystem::copy_file(std::string(VORN_SOURCE_DIR) + "/tests/fit/fixtures/" + name, dir.work(name));
  {
    PlotSession session("file SHELL.INF EST.INF\nkey 13\nline 6\nfile AVG\nkey 13\nfile AVG.INF\n");
    reduction::AVGCHI();
  }
  std::istringstream text(TemporaryWorkDir::read(dir.work("AVG.INF")));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_GT(lines.size(), 12u);
  const int n = std::stoi(lines[2]);
  ASSERT_EQ(lines.size(), 11u + static_cast<std::size_t>(n));
  int phase_spread = 0;
  for (int i = 0; i < n; ++i) {
    std::istringstream row(lines[11 + static_cast<std::size_t>(i)]);
    std::vector<double> columns;
    for (double v; row >> v;) columns.push_back(v);
    ASSERT_EQ(columns.size(), 7u) << lines[11 + static_cast<std::size_t>(i)];
    EXPECT_EQ(columns[4], 0.0) << "chi is 0 in both files";
    phase_spread += columns[6] > 0;
  }
  EXPECT_EQ(phase_spread, n);
}

// An edge shift that would leave a k without value (k^2 + 0.2625 dE < 0)
// is refused naming the lowest shift, which is taken: k = 2 gives
// -4 / 0.26246753 = -15.2399 eV.
TEST_F(AverageSession, AnEdgeShiftBelowTheFirstKIsAskedAgain) {
  const std::vector<double> k = {2.0, 2.5, 3.0, 3.5, 4.0}, chi = {0.1, -0.1, 0.2, -0.2, 0.1};
  for (const char* name : {"A.CHI", "B.CHI"})
    ASSERT_TRUE(core::write_chi_file(dir.work(name), name, k, chi, std::span<const double>(), {}).ok);
  // Escape after a refused shift shifts nothing; then the lowest shift.
  PlotSession session(
      "file A.CHI B.CHI\nkey 13\nline 5\nline 1\nline -15.24\nline \\ESCAPE\n"
      "line 5\nline 1\nline -15.24\nline -15.23\nkey 13\nline 0\n");
  reduction::AVGCHI();
  const std::string refusal =
      "console: The energyshift must be at least -15.23 eV for A.CHI:\n"
      "console: below it k = 2.000 1/A has no shifted value.";
  EXPECT_TRUE(session.shows(refusal)) << session.transcript();
  EXPECT_EQ(session.transcript().find("DK_COR"), std::string::npos) << session.transcript();
  EXPECT_NE(session.transcript().find("entered: -15.24\n" + refusal + "\nprompt: Enter value for energyshift (eV):\n"
                                      "entered: -15.23\n"),
            std::string::npos)
      << session.transcript();
}

// The lowest shift is set by the k nearest 0, which need not be the
// first: a file from k = -3 names k = 0.5 and -0.25 / 0.26246753 eV.
TEST_F(AverageSession, TheLowestEdgeShiftIsThatOfTheKNearestZero) {
  const std::vector<double> k = {-3.0, 0.5, 2.0, 2.5, 3.0}, chi = {0.1, -0.1, 0.2, -0.2, 0.1};
  for (const char* name : {"A.CHI", "B.CHI"})
    ASSERT_TRUE(core::write_chi_file(dir.work(name), name, k, chi, std::span<const double>(), {}).ok);
  PlotSession session("file A.CHI B.CHI\nkey 13\nline 5\nline 1\nline -1\nline \\ESCAPE\nline 0\n");
  reduction::AVGCHI();
  EXPECT_TRUE(session.shows("console: The energyshift must be at least -0.95 eV for A.CHI:\n"
                            "console: below it k = 0.500 1/A has no shifted value."))
      << session.transcript();
}

TEST_F(AverageSession, MixedKindsAskAndAverageChi) {
  write_chi(dir, "CU10K.CHI", "cu10k");
  write_chi(dir, "COPPER.CHI", "copper");
  std::vector<double> k = {3.0, 3.5, 4.0}, one = {1.0, 1.0, 1.0};
  core::FilterRanges ranges;
  ASSERT_TRUE(core::write_inf_file(dir.work("A.INF"), "X.CHI", "", ranges, {k, one, one, one, {}, {}, {}}, 0, 3).ok);
  PlotSession session("file A.INF CU10K.CHI\nbox yes\nkey 13\nline 4\ncheck 1162 2 1 0\nbutton 1\nline\n");
  reduction::AVGCHI();
  const std::string t = session.transcript();
  EXPECT_TRUE(session.shows("console: Filenames entered are not of the same type!")) << t;
  EXPECT_TRUE(session.shows("console: Averaging of CHI data will be done.")) << t;
  EXPECT_TRUE(session.shows("console: There are less than two files to average.")) << t;
}

TEST_F(AverageSession, BadInputsEndTheCommandWithTheirMessageAndWriteNothing) {
  write_cu();
  write_chi(dir, "CU10K.CHI", "cu10k");
  write_chi(dir, "CU20K.CHI", "cu10k");
  TemporaryWorkDir::write(dir.work("NOISE.INI"), "\x17\x93random bytes, not a measurement\x01");
  const std::string chi = TemporaryWorkDir::read(dir.work("CU10K.CHI"));
  TemporaryWorkDir::write(dir.work("CUT.CHI"), chi.substr(0, chi.size() / 2));
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += " CU10K.CHI";
  struct Case {
    const char* what;
    void (*command)();
    std::string script, shown;
  };
  const Case cases[] = {
      {"a damaged measurement", reduction::AVGINI, "file CU.INI NOISE.INI\nbox ok\n", "box: VORN error | "},
      {"a truncated chi file", reduction::AVGCHI, "file CU10K.CHI CUT.CHI\nbox ok\n",
       "box: VORN error | Error reading " + dir.work("CUT.CHI")},
      {"eleven files: refused, naming the limit, and asked again", reduction::AVGCHI,
       "file" + eleven + "\nbox ok\nfile cancel\n",
       "box: VORN error | 11 files were selected: at most 10 files can be chosen here. -> ok\nchooser: "},
      {"every file excluded", reduction::AVGCHI,
       "file CU10K.CHI CU20K.CHI\nkey 13\nline 4\nbutton 1\nline\n",
       "console: There are less than two files to average."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = std::distance(std::filesystem::directory_iterator(dir.work("")), {});
    PlotSession session(c.script);
    core::run_command(c.command);
    EXPECT_NE(session.transcript().find(c.shown), std::string::npos) << session.transcript();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.work("")), {}), before);
  }
}

}  // namespace
