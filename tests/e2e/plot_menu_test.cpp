// Whole sessions of the Plot menu on files made from real measurements:
// Plot MuX, EXAFS, Argument, Phase, Amplitude, Backscattering Amplitude
// and Raw Data, with the values they save checked against the inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "core/blocks/eqini.h"
#include "core/files/dwrinf.h"
#include "core/files/dwrref.h"
#include "core/files/rdfeff.h"
#include "core/files/rdraw.h"
#include "core/files/rdref.h"
#include "core/files/wnwini.h"
#include "core/files/wrchi.h"
#include "core/files/wrftfl.h"
#include "core/startup/rdcfg.h"
#include "support/saved_curves.h"
#include "support/vorn_session.h"
#include "support/work_dir.h"

namespace {

namespace fs = std::filesystem;

// Joins the build-time directory VORN_REALDATA_DIR with a relative name, so "raw/cu.012" becomes
// that directory plus "/raw/cu.012"; every measured input of these tests is found this way.
std::string realdata(const std::string& name) { return std::string(VORN_REALDATA_DIR) + "/" + name; }

// The largest magnitude of any value. An empty vector gives 0, and because the start is 0, a curve
// of only negative values still reports a positive peak. The normalisation tests compare this
// against exactly 1.0.
double largest_abs(const std::vector<double>& values) {
  double m = 0;
  for (const double v : values) m = std::max(m, std::fabs(v));
  return m;
}

// The x of the largest y of a curve.
double x_of_peak(const SavedCurve& curve) {
  // max_element returns the first of equal maxima, and its index picks the x at the same position,
  // so x and y of a curve must have the same length.
  const auto at = std::max_element(curve.y.begin(), curve.y.end()) - curve.y.begin();
  return curve.x[static_cast<std::size_t>(at)];
}

// The first path of feffcu01.dat, as the files below are made from it.
constexpr double kN = 12.0, kR = 2.5478, kS02 = 0.9, kSigma = 0.05, kLambda = 10.0;

// A sandbox whose work, data and reference directories hold the inputs of
// the Plot-menu sessions, made from the real files.
class PlotMenuFiles {
 public:
  // Writes the configuration that points the program's data, reference and work directories into
  // the temporary directories, then writes every input the sessions read. Each later run uses this
  // configuration, so a bare name such as CU.INI in a script resolves to the work directory. All
  // inputs exist before any test calls run().
  PlotMenuFiles() : sandbox_(VORN_BINARY) {
    core::DirectoryEntries entries;
    entries.DATDIR = dirs_.data("");
    entries.HLPDIR = "/anywhere/";
    entries.REFDIR = dirs_.ref("");
    entries.WRKDIR = dirs_.work("");
    write_text_file(sandbox_.config_path(), core::format_directories_group(entries));
    // Arguments in order: header lines to skip, the column map, the column count, the monitor
    // column, E0, the edge jump and the file count. FE.INI gets a jump of 0, which is why the
    // normalised view later reports it as not normalized. AVG.INI repeats CU's data with a file
    // count of 2, which the raw-data view reports as an averaged file.
    write_measurement("CU.INI", "raw/cu.012", 12, {1, 2, 3, 3, 0, 0, 0, 0}, 4, 4, 8980.0f, 2.257f, 1);
    write_measurement("FE.INI", "raw/fe.060", 18, {1, 2, 3, 3, 0, 0, 0, 0}, 3, 4, 7112.0f, 0.0f, 1);
    write_measurement("AVG.INI", "raw/cu.012", 12, {1, 2, 3, 3, 0, 0, 0, 0}, 4, 4, 8980.0f, 2.257f, 2);
    write_measurement("ESRF.INI", "raw/ESRF_BM08_LISA_2021.dat", 1, {1, 2, 3, 3, 0, 6, 6, 0}, 7, 1, 8333.0f, 1.0f, 1);
    // The explicit length of 20 copies exactly the two control bytes and the 18 letters that
    // follow, so BAD.INI is short and not a valid measurement.
    TemporaryWorkDir::write(dirs_.work("BAD.INI"), std::string("\x01\x02not a measurement", 20));
    write_chi("CU10K.CHI", "chi/cu10k.chi", 2);
    write_chi("COPPER.CHI", "chi/Copper.chik", 2);
    write_feff_files();
  }

  // Each call starts a new session of the program binary on the same files; the result carries the
  // exit status, the transcript and the error output.
  VornSandbox::Result run(const std::string& script) const { return sandbox_.run(script); }
  std::string work(const std::string& name) const { return dirs_.work(name); }
  std::string ref(const std::string& name) const { return dirs_.ref(name); }
  const core::FeffPath& path() const { return feff_; }

 private:
  // Reads the raw columns of a measured file and saves them as a transmission .INI. An ASSERT
  // failure here returns from this helper only, so the constructor goes on and the test still
  // fails.
  void write_measurement(const std::string& name, const std::string& raw, int n_header,
                         const std::array<int, 8>& columns, int n_columns, int monitor, float e0, float jump,
                         int files) {
    // 4096 is the capacity of each buffer; read.points says how many entries were filled, and only
    // that count is written into the parameters.
    std::vector<float> e(4096), s1(4096), s2(4096), m1(4096), m2(4096);
    const core::RawRead read =
        core::read_raw_columns(realdata(raw), n_header, columns, n_columns, 1, monitor, {e, s1, s2, m1, m2});
    ASSERT_TRUE(read.status.ok) << read.status.message;
    // The value-initialised arrays start at zero, so every parameter not set below is 0.
    std::array<std::int32_t, 64> ipar{};
    std::array<float, 96> rpar{};
    ipar[core::ipar::kExperiment] = core::ipar::kTransmission;
    ipar[core::ipar::kMonitor] = monitor;
    ipar[core::ipar::kFileCount] = files;
    ipar[core::ipar::kPoints] = read.points;
    ipar[core::ipar::kStep] = core::ipar::kStepPreEdge;
    ipar[core::ipar::kPreEdgeKind] = 1;  // with C = D = 0: a zero pre-edge curve
    rpar[core::rpar::kEdgeEnergy] = e0;
    rpar[core::rpar::kEdgeJump] = jump;
    // Four characters exactly, padded with spaces.
    core::FixedText<4> xtal;
    xtal = "Si  ";
    core::WNWINI(name, name, e, s1, s2, m1, ipar, rpar, xtal);
  }

  // A .CHI file of the k and chi columns of a text file whose comment
  // lines begin with "#".
  void write_chi(const std::string& name, const std::string& source, int) {
    // The whole source file is read into memory and parsed line by line.
    std::istringstream text(TemporaryWorkDir::read(realdata(source)));
    std::vector<double> k, chi;
    for (std::string line; std::getline(text, line);) {
      // Skips any line containing a '#', wherever it is, and lines that are empty or hold only
      // spaces and carriage returns.
      if (line.find('#') != std::string::npos || line.find_first_not_of(" \r") == std::string::npos) continue;
      std::istringstream row(line);
      double kv = 0, cv = 0;
      // Lines that do not begin with two numbers are dropped without notice, and any columns after
      // the second are ignored.
      if (row >> kv >> cv) {
        k.push_back(kv);
        chi.push_back(cv);
      }
    }
    // More than 400 points are required, so a truncated source fails here instead of inside a
    // later session.
    ASSERT_GT(k.size(), 400u);
    const auto written = core::write_chi_file(dirs_.work(name), name, k, chi, {}, {});
    ASSERT_TRUE(written.ok) << written.message;
  }

  // CU.REF and CU.INF from the first path of feffcu01.dat.
  void write_feff_files() {
    // feff_ becomes the source of the expected values in the amplitude and phase tests, so the
    // read must succeed before anything is built from it.
    ASSERT_EQ(core::read_feff_path(realdata("feff6/feffcu01.dat"), 128, 80, feff_).outcome,
              core::FeffRead::Outcome::ok);
    std::vector<double> k, chi, amplitude, phase;
    // For each point, p[0] is k. The amplitude multiplies S0², p[4], p[2], the Debye-Waller factor
    // and the mean-free-path factor. For example, at k = 10: exp(-2·0.05²·100) = exp(-0.5) ≈ 0.607
    // and exp(-2·2.5478/10) ≈ 0.601. The phase is p[1] + p[3], and chi is the amplitude times
    // sin(2kR + phase).
    for (const auto& p : feff_.points) {
      k.push_back(p[0]);
      amplitude.push_back(kS02 * p[4] * p[2] * std::exp(-2 * kSigma * kSigma * p[0] * p[0]) * std::exp(-2 * kR / kLambda));
      phase.push_back(p[1] + p[3]);
      chi.push_back(amplitude.back() * std::sin(2 * p[0] * kR + phase.back()));
    }
    // The k ranges cover the whole FEFF grid with weight 1, and the inverse window 1.8 to 3.0
    // encloses R = 2.5478.
    core::FilterRanges ranges;
    ranges.k_min_reliable = ranges.k_min_forward = k.front();
    ranges.k_max_reliable = ranges.k_max_forward = k.back();
    ranges.k_weight = 1;
    ranges.r_min_inverse = 1.8;
    ranges.r_max_inverse = 3.0;
    core::ReferenceData data;
    data.coordination = kN;
    data.distance = kR;
    data.k = k;
    data.chi = chi;
    data.amplitude = amplitude;
    data.phase = phase;
    // CU.REF goes into the reference directory, so scripts pass its full path through files.ref().
    auto written = core::write_ref_file(dirs_.ref("CU.REF"), "FEFFCU01.DAT", "CU.REF", ranges, data, {});
    ASSERT_TRUE(written.ok) << written.message;
    // The filtered signal of that shell: N/(k R²) times the amplitude and
    // 2kR plus the phase; from the second point on (k > 0).
    std::vector<double> inf_amplitude, inf_phase;
    // The k > 0 test avoids dividing by zero at the first grid point, where k is 0; that point
    // gets an amplitude of 0.
    for (std::size_t i = 0; i < k.size(); ++i) {
      inf_amplitude.push_back(k[i] > 0 ? kN / (k[i] * kR * kR) * amplitude[i] : 0.0);
      inf_phase.push_back(2 * k[i] * kR + phase[i]);
    }
    core::FilteredColumns columns;
    columns.k = k;
    columns.chi = chi;
    columns.amplitude = inf_amplitude;
    columns.phase = inf_phase;
    // CU.INF goes into the work directory, next to the .CHI files, and is chosen by its bare name.
    written = core::write_inf_file(dirs_.work("CU.INF"), "CU.CHI", "", ranges, columns, 1, k.size() - 1);
    ASSERT_TRUE(written.ok) << written.message;
  }

  // The constructor body uses dirs_ for every path it writes; sandbox_ runs the program with the
  // configuration written into its config path.
  TemporaryWorkDir dirs_;
  VornSandbox sandbox_;
  // Filled by write_feff_files and returned by path() as the reference against which the saved
  // curves are checked.
  core::FeffPath feff_;
};

// Appending "\n" makes the match end at a line end, so "= 0.691E+04" cannot match a longer value
// such as "= 0.691E+045". The match may still start in the middle of a line.
bool shows(const VornSandbox::Result& session, const std::string& line) {
  return session.transcript.find(line + "\n") != std::string::npos;
}

// Ten files at most: eleven are refused, naming the limit, and the
// chooser asks again; the dialog stays.
TEST(PlotMux, MoreFilesThanTheDialogHoldsAreRefusedAndAskedAgain) {
  PlotMenuFiles files;
  std::string eleven;
  // The names M1.INI to M11.INI do not exist; the count alone must be refused before any of them
  // is opened.
  for (int i = 1; i <= 11; ++i) eleven += " M" + std::to_string(i) + ".INI";
  const auto session = files.run("menu 40044\nfile" + eleven + "\nbox ok\nfile CU.INI FE.INI\nbutton 1\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(shows(session, "box: VORN error | 11 files were selected: at most 10 files can be chosen here. -> ok"))
      << session.transcript;
  // FE's first energy, about 6912, shown to three significant digits as 0.691E+04. This only
  // appears once both files have been loaded.
  EXPECT_TRUE(shows(session, "dialog 142 field 1246 = 0.691E+04")) << "both files drawn\n" << session.transcript;
}

TEST(PlotMux, RangesNormalisationAndTheDerivativeOfRealMeasurements) {
  PlotMenuFiles files;
  const auto session = files.run(
      "menu 40044\n"
      "file CU.INI FE.INI\n"
      "button 40010\nfile FULL.ASC\n"
      "check 1231 2 3 0\n"
      "option 1245 2\n"           // Energy - Edge: the absolute range lies above it
      "check 1231 2 3 1\n"
      "button 40010\nfile EDGE.ASC\n"
      "button 40004\nfile " + files.work("MUX.PNG") + "\n"
      "option 1249 2\n"           // Normalized: FE.INI has no edge jump
      "button 40010\nfile STALE.ASC\n"
      "option 1249 1\n"
      "option 1245 1\n"
      "field 1246 8900\n"
      "field 1247 9100\n"
      "option 1237 2\n"
      "check 1231 2 3 0\n"
      "button 40010\nfile DERIV.ASC\n"
      "button 1\n"
      "close\n");
  // A non-zero status means the session failed or hung, so nothing saved can be trusted and the
  // test stops.
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  // Start and End keep the first and last energies; they show them in G15.3.
  EXPECT_TRUE(shows(session, "dialog 142 field 1246 = 0.691E+04")) << session.transcript;
  const auto full = read_saved_curves(files.work("FULL.ASC"));
  ASSERT_EQ(full.size(), 2u);
  // The saved curves keep the selection order: index 0 is CU.INI and index 1 is FE.INI. FE starts
  // lowest and CU ends highest.
  EXPECT_NEAR(full[1].x.front(), 6911.99, 0.005);
  EXPECT_NEAR(full[0].x.back(), 11362.47, 0.005);
  EXPECT_TRUE(shows(session, "dialog 142 field 1236 = FE.INI        not normalized")) << session.transcript;
  // Energy - Edge: both files' E - E0 from FE's first to CU's last energy.
  const auto edge = read_saved_curves(files.work("EDGE.ASC"));
  ASSERT_EQ(edge.size(), 2u);
  // Each file is shifted by its own E0: 6911.98862 - 7112 ≈ -200.01 for FE and 11362.47 - 8980 =
  // 2382.47 for CU.
  EXPECT_NEAR(edge[1].x.front(), 6911.98862 - 7112.0, 0.01);
  EXPECT_NEAR(edge[0].x.back(), 11362.47 - 8980.0, 0.01);
  // The stopped normalised drawing saved the picture before it.
  EXPECT_EQ(TemporaryWorkDir::read(files.work("STALE.ASC")), TemporaryWorkDir::read(files.work("EDGE.ASC")));
  const auto derivative = read_saved_curves(files.work("DERIV.ASC"));
  ASSERT_EQ(derivative.size(), 1u);
  // The derivative's maximum lies near CU's E0 of 8980, inside the range typed into the two
  // fields.
  EXPECT_NEAR(x_of_peak(derivative[0]), 8977.6, 0.5);
  // The same peak as a central difference of ln(I0/I) of the raw file.
  SavedCurve difference;
  const auto& mu = full[0];
  // Central differences need a neighbour on each side, so the first and last points are skipped.
  for (std::size_t i = 1; i + 1 < mu.x.size(); ++i) {
    difference.x.push_back(mu.x[i]);
    difference.y.push_back((mu.y[i + 1] - mu.y[i - 1]) / (mu.x[i + 1] - mu.x[i - 1]));
  }
  // The same 0.5 tolerance ties the program's derivative to an independent computation from
  // FULL.ASC.
  EXPECT_NEAR(x_of_peak(difference), 8977.6, 0.5);
  EXPECT_TRUE(fs::exists(files.work("MUX.PNG")));
}

}  // namespace

namespace {

// Save Data offers the plotted file's name as an .ASC file and, with the
// default answers, never writes over a plotted file; a plotted file's name
// typed in any letters is refused and asked again.
TEST(PlotMux, SaveDataOffersAnAscFileAndRefusesThePlottedFile) {
  PlotMenuFiles files;
  // The file's bytes are kept before the session so the test can show afterwards that no save
  // overwrote them.
  const std::string measurement = TemporaryWorkDir::read(files.work("CU.INI"));
  // The first save accepts the offered name as it is. The second types the plotted file's name in
  // lower case, is refused, then accepts the offered name again and confirms the overwrite with
  // the default answer.
  const auto session = files.run(
      "menu 40044\nfile CU.INI\n"
      "button 40010\nfile\n"
      "button 40010\nfile cu.ini\nbox ok\nfile\nbox default\n"
      "button 1\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(shows(session, "chooser: Save Data | Text|*.ASC| -> " + files.work("CU.ASC"))) << session.transcript;
  EXPECT_TRUE(shows(session, "box: VORN error | CU.INI is a file of this plot; choose another name -> ok"))
      << session.transcript;
  EXPECT_TRUE(shows(session, "box: VORN | CU.ASC already exists. Do you want to overwrite this file ? -> yes"))
      << session.transcript;
  EXPECT_EQ(TemporaryWorkDir::read(files.work("CU.INI")), measurement);
  const auto saved = read_saved_curves(files.work("CU.ASC"));
  ASSERT_EQ(saved.size(), 1u);
  // All 612 points of the CU measurement are saved.
  EXPECT_EQ(saved[0].x.size(), 612u);
}

TEST(PlotExafs, NormalizeScalesEachCurveToOneAndHelpShowsThePage) {
  PlotMenuFiles files;
  // The typed values 3 and 14 are where both saved curves are expected to start and end.
  const auto session = files.run(
      "menu 40037\n"
      "file CU10K.CHI COPPER.CHI\n"
      "field 1232 2\n"
      "field 1233 3\n"
      "field 1234 14\n"
      "button 1250\n"
      "button 40010\nfile NORM.ASC\n"
      "button 9\n"
      "button 1\n"
      "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const auto curves = read_saved_curves(files.work("NORM.ASC"));
  ASSERT_EQ(curves.size(), 2u);
  for (const SavedCurve& curve : curves) {
    SCOPED_TRACE(curve.name);
    EXPECT_NEAR(curve.x.front(), 3.0, 0.03);
    EXPECT_NEAR(curve.x.back(), 14.0, 0.03);
    // An exact comparison, so each curve must be divided by exactly its own largest magnitude.
    EXPECT_EQ(largest_abs(curve.y), 1.0);
  }
  // The help page path appears as a whole line in the transcript.
  EXPECT_NE(session.transcript.find("Manual/Help.htm\n"), std::string::npos) << session.transcript;
}

// The feffcu01.dat point nearest to k.
const std::array<double, 7>& feff_point(const core::FeffPath& path, double k) {
  // A linear scan on each call that compares distances in k; on a tie the first such point wins.
  return *std::min_element(path.points.begin(), path.points.end(), [k](const auto& a, const auto& b) {
    return std::fabs(a[0] - k) < std::fabs(b[0] - k);
  });
}

TEST(PlotAmplitudes, FourViewsOfTheFeffShellGiveItsOwnValues) {
  PlotMenuFiles files;
  const std::string ref = files.ref("CU.REF");
  // Cells in row 1 get S0², N, σ, R and λ for CU.INF, and row 2 gets the same without N and R for
  // the reference. The four views follow, each saving its curves before the next menu opens.
  const auto session = files.run(
      "menu 40043\n"
      "file CU.INF " + ref + "\n"
      "cell 1231 1 2 0.9\ncell 1231 1 3 12\ncell 1231 1 4 0.05\ncell 1231 1 5 2.5478\ncell 1231 1 7 10\n"
      "cell 1231 2 2 0.9\ncell 1231 2 4 0.05\ncell 1231 2 7 10\n"
      "button 40010\nfile BSA.ASC\n"
      "button 40004\nfile " + files.work("BSA.PNG") + "\n"
      "button 1250\n"
      "button 40010\nfile BSANORM.ASC\n"
      "button 1\n"
      "menu 40041\n"
      "file CU.INF " + ref + "\n"
      "cell 1231 1 2 2.5478\n"
      "button 40010\nfile PHASE.ASC\n"
      "button 1\n"
      "menu 40040\n"
      "file " + ref + "\n"
      "button 40010\nfile ARG.ASC\n"
      "button 1\n"
      "menu 40042\n"
      "file " + ref + "\n"
      "button 40010\nfile AMP.ASC\n"
      "button 1\n"
      "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  // These transcript checks show that a missing R or incomplete row data is reported in the
  // status, and that R is read back from the reference.
  EXPECT_TRUE(shows(session, "dialog 148 field 1236 = R value missing")) << session.transcript;
  EXPECT_TRUE(shows(session, "dialog 148 field 1236 = Data incomplete")) << session.transcript;
  EXPECT_TRUE(shows(session, "dialog 148 grid 1231 cell 2 5 = 2.548")) << session.transcript;
  EXPECT_TRUE(shows(session, "dialog 146 field 1236 = R value missing")) << session.transcript;
  EXPECT_TRUE(shows(session, "debug: PhasePlotOptions: Read R values from Dialog")) << session.transcript;
  const core::FeffPath& path = files.path();
  constexpr double kFileDigits = 1e-4;  // values pass through files of 8 significant digits
  const auto bsa = read_saved_curves(files.work("BSA.ASC"));
  ASSERT_EQ(bsa.size(), 2u);
  for (const SavedCurve& curve : bsa) {
    SCOPED_TRACE(curve.name);
    int compared = 0;
    for (std::size_t i = 0; i < curve.x.size(); ++i) {
      // Only points with k from 2 to 18 are compared; points outside that range are not checked.
      if (curve.x[i] < 2.0 || curve.x[i] > 18.0) continue;
      const auto& p = feff_point(path, curve.x[i]);
      // The saved k must be an actual FEFF grid point, not an interpolated one, before its value
      // is compared.
      ASSERT_NEAR(p[0], curve.x[i], 1e-6);
      // With S0², σ, λ and, for the first row, N and R typed in, only p[4]·p[2] should remain. The
      // tolerance is relative to the expected value.
      EXPECT_NEAR(curve.y[i], p[4] * p[2], kFileDigits * p[4] * p[2]) << "k = " << curve.x[i];
      ++compared;
    }
    // At least 31 points must be compared, so an empty or shifted curve cannot pass without being
    // checked.
    EXPECT_GT(compared, 30);
  }
  for (const SavedCurve& curve : read_saved_curves(files.work("BSANORM.ASC"))) {
    // Normalised curves must reach exactly 0 and exactly 1.
    EXPECT_EQ(*std::min_element(curve.y.begin(), curve.y.end()), 0.0) << curve.name;
    EXPECT_EQ(*std::max_element(curve.y.begin(), curve.y.end()), 1.0) << curve.name;
  }
  const auto phase = read_saved_curves(files.work("PHASE.ASC"));
  ASSERT_EQ(phase.size(), 2u);
  // phase[0] comes from CU.INF, whose stored phase includes 2kR; removing 2kR with the typed R
  // leaves p[1] + p[3], checked to 1e-4. The reference curve is checked more tightly, to 1e-5.
  for (std::size_t i = 0; i < phase[0].x.size(); ++i) {
    const auto& p = feff_point(path, phase[0].x[i]);
    EXPECT_NEAR(phase[0].y[i], p[1] + p[3], 1e-4) << "k = " << phase[0].x[i];
  }
  for (std::size_t i = 0; i < phase[1].x.size(); ++i) {
    const auto& p = feff_point(path, phase[1].x[i]);
    EXPECT_NEAR(phase[1].y[i], p[1] + p[3], 1e-5) << "k = " << phase[1].x[i];
  }
  // The header keeps R to fewer digits than the points.
  core::ReferenceHeader header;
  // 4096 is the capacity of each buffer; n receives the number of points read.
  std::vector<double> k(4096), chi(4096), a(4096), ph(4096);
  int n = 0;
  ASSERT_TRUE(core::read_ref_file(files.ref("CU.REF"), header, core::ReferenceArrays<double>{k, chi, a, ph}, n).ok);
  // The expected argument is built with the R stored in the header, not kR, so that the check
  // matches what the program itself reads.
  const double r = header.distance;
  const auto argument = read_saved_curves(files.work("ARG.ASC"));
  ASSERT_EQ(argument.size(), 1u);
  for (std::size_t i = 0; i < argument[0].x.size(); ++i) {
    const auto& p = feff_point(path, argument[0].x[i]);
    EXPECT_NEAR(argument[0].y[i], p[1] + p[3] + 2 * p[0] * r, 1e-4) << "k = " << argument[0].x[i];
  }
  const auto amplitude = read_saved_curves(files.work("AMP.ASC"));
  ASSERT_EQ(amplitude.size(), 1u);
  // Only the first point is checked; at k = 0 the amplitude must be exactly 0.
  EXPECT_EQ(amplitude[0].y.front(), 0.0) << "k = 0 gives 0";
}

TEST(RawData, SampleCurvesShareTheirTopAndTheMonitorIsItsMux) {
  PlotMenuFiles files;
  const auto session = files.run(
      "menu 40036\n"
      "file CU.INI\nfile AVG.INI\nfile FE.INI\nfile cancel\n"
      "line 1\n"
      "line 1\n"
      "menu 40010\nfile RAW.ASC\n"
      "line 0\n"
      "menu 40036\n"
      "file ESRF.INI\nfile cancel\n"
      "line 1\n"
      "line 4\n"
      "menu 40010\nfile MONITOR.ASC\n"
      "line 0\n"
      "line 0\n"
      "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  // AVG.INI was written with a file count of 2.
  EXPECT_TRUE(shows(session, "console: File AVG.INI        is an averaged file.")) << session.transcript;
  EXPECT_TRUE(shows(session, "console:    2   FE.INI           FE.INI")) << session.transcript;
  const auto raw = read_saved_curves(files.work("RAW.ASC"));
  ASSERT_EQ(raw.size(), 2u);
  // raw[1] sets the common top of about 3.18 and starts at 0. raw[0] must reach the same top to
  // float precision.
  const double top = *std::max_element(raw[1].y.begin(), raw[1].y.end());
  EXPECT_NEAR(top, 3.18, 0.01);
  EXPECT_EQ(*std::min_element(raw[1].y.begin(), raw[1].y.end()), 0.0);
  EXPECT_FLOAT_EQ(*std::max_element(raw[0].y.begin(), raw[0].y.end()), top);
  // Signal 4 of the ESRF file against its own mu_ref column.
  const auto monitor = read_saved_curves(files.work("MONITOR.ASC"));
  ASSERT_EQ(monitor.size(), 1u);
  std::istringstream text(TemporaryWorkDir::read(realdata("raw/ESRF_BM08_LISA_2021.dat")));
  std::string line;
  // The first line of the ESRF file is skipped before the rows are read.
  std::getline(text, line);
  std::size_t i = 0;
  for (; std::getline(text, line) && i < monitor[0].y.size(); ++i) {
    std::istringstream row(line);
    // Seven columns are read per row; columns[6] is the seventh, which the test compares with the
    // saved monitor curve.
    double columns[7] = {};
    for (double& c : columns) row >> c;
    EXPECT_NEAR(monitor[0].y[i], columns[6], 1e-5) << "row " << i;
  }
  // Every saved point must be matched by a data row, so the curve is not longer than the file.
  EXPECT_EQ(i, monitor[0].y.size());
}

}  // namespace

namespace {

TEST(PlotMenuBadInput, NoCrashNoHangNoStaleCurve) {
  PlotMenuFiles files;
  // A byte copy of cu10k.chi, not written by write_chi_file, so the program's .CHI reader reports
  // an error on it.
  TemporaryWorkDir::write(files.work("RAW10K.CHI"), TemporaryWorkDir::read(realdata("chi/cu10k.chi")));
  // Empty spans give a .CHI file with a header and no points.
  ASSERT_TRUE(core::write_chi_file(files.work("HEAD.CHI"), "HEAD.CHI", std::span<const double>(),
                                   std::span<const double>(), {}, {}).ok);
  // A transform file, which the Plot menu reads as a reference and cannot.
  const std::vector<double> r = {0.0, 0.02, 0.04}, k_lower = {3.0}, k_upper = {14.0};
  const std::vector<std::complex<double>> transform = {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}};
  const std::string sources[] = {"CU10K.CHI"};
  core::TransformFile ft;
  ft.sources = sources;
  ft.k_lower = k_lower;
  ft.k_upper = k_upper;
  ft.k_weight = 1;
  ft.r = r;
  ft.transform = transform;
  std::string ft_text;
  // The transform file is the joined output of ft_file_lines, one line each. The program reads it
  // as a reference and stops at its 11th line, as the eighth case expects.
  for (const std::string& line : core::ft_file_lines(ft)) ft_text += line + "\n";
  TemporaryWorkDir::write(files.work("CU.FT"), ft_text);
  std::string eleven;
  // Eleven copies of the same name, one more than the limit of 10.
  for (int i = 0; i < 11; ++i) eleven += " CU10K.CHI";
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> lines;  // in this order in the transcript
    std::string absent = "";         // nowhere in the transcript
  };
  // The cases run in order, each in a fresh session on the same files. ONE.ASC is written by the
  // second case and FTONE.ASC by the eighth; both are checked after the loop.
  const Case cases[] = {
      {"a damaged .INI among good ones gets no row",
       "menu 40044\nfile CU.INI BAD.INI FE.INI\nbox ok\nbutton 1\n",
       {"box: VORN error", "dialog 142 grid 1231 cell 2 1 = FE.INI", "dialog 142 field 1236 = Status: OK",
        "dialog 142: unloaded"}},
      {"a header-only .CHI gives its message, draws nothing and is named in the status",
       "menu 40037\nfile HEAD.CHI CU10K.CHI\nbox ok\nbutton 40010\nfile ONE.ASC\nbutton 1\n",
       {"dialog 138 grid 1231 cell 2 1 = CU10K.CHI", "box: VORN error | Error reading",
        "dialog 138 field 1236 = Status: no points read from HEAD.CHI\n", "dialog 138: unloaded"}},
      {"Save Data before any drawing says so",
       "menu 40037\nfile RAW10K.CHI\nbox ok\nbutton 40010\nbutton 1\n",
       {"box: VORN error | Error reading", "dialog 138 field 1236 = Status: no points read from RAW10K.CHI\n",
        "dialog 138 field 1236 = Status: nothing has been drawn yet\n", "dialog 138: unloaded"}},
      {"eleven files are refused and asked again; a cancel then ends the command",
       "menu 40037\nfile" + eleven + "\nbox ok\nfile cancel\n",
       {"box: VORN error | 11 files were selected: at most 10 files can be chosen here. -> ok\nchooser: Select files",
        "dialog 138: unloaded", "prompt: Enter Number: "}},
      {"nothing ticked draws an empty graph", "menu 40037\nfile CU10K.CHI\ncheck 1231 1 2 0\nbutton 1\n",
       {"dialog 138 field 1236 = Status: OK", "dialog 138 field 1236 = Status: OK", "dialog 138: unloaded"}},
      {"cu10k.chi as it is gives the reader's message, the dialog stays",
       "menu 40037\nfile RAW10K.CHI\nbox ok\nbutton 1250\nbutton 1\n",
       {"box: VORN error | Error reading", "dialog 138: unloaded", "prompt: Enter Number: "}},
      {"a mistyped reference ends the drawing with its message, the dialog stays",
       "menu 40039\nfile CU10K.CHI\nfield 1239 NOSUCH.REF\noption 1238 2\noption 1240 3\nbox ok\n"
       "option 1238 1\nbutton 1\n",
       {"box: VORN error", "dialog 140 field 1236 = Status: OK", "dialog 140: unloaded"}},
      {"an unreadable file is left out of the file list and the transforms and named in the status",
       "menu 40039\nfile CU10K.CHI CU.FT\nbox ok\noption 1240 3\nbutton 40010\nfile FTONE.ASC\nbutton 1250\n"
       "button 1\n",
       {"box: VORN error | Error reading " + files.work("CU.FT") + ", line 11: no FT type -> ok",
        "dialog 140 grid 1231 cell 1 1 = CU10K.CHI",
        "dialog 140 field 1236 = Status: no points read from CU.FT\n",  // at the start
        "dialog 140 field 1236 = Status: no points read from CU.FT\n",  // the EXAFS view
        "dialog 140 field 1236 = Status: no points read from CU.FT\n",  // FT: Magnitude
        "FTONE.ASC\n", "dialog 140 field 1236 = Status: no points read from CU.FT\n",  // Normalize
        "dialog 140: unloaded"},
       "dialog 140 grid 1231 cell 2 "},
      {"with no file read the transform view names it too",
       "menu 40039\nfile CU.FT\nbox ok\noption 1240 3\nbutton 1\n",
       {"box: VORN error | Error reading", "dialog 140 field 1236 = Status: no points read from CU.FT\n",
        "dialog 140 field 1236 = Status: no points read from CU.FT\n", "dialog 140: unloaded"},
       "dialog 140 grid 1231 cell 1 1 = CU.FT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // "close" is appended to every script so that each session ends.
    const auto session = files.run(c.script + "close\n");
    EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
    // Each expected line is searched for after the previous match, and ++at moves one character
    // past the start of that match. So an entry listed twice, such as "Status: OK", must occur
    // twice.
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      at = session.transcript.find(line, at);
      ASSERT_NE(at, std::string::npos) << line << "\n" << session.transcript;
      ++at;
    }
    // An empty absent string skips the check, because find of "" would always succeed.
    if (!c.absent.empty()) {
      EXPECT_EQ(session.transcript.find(c.absent), std::string::npos) << session.transcript;
    }
  }
  // Only the file drawn is saved, as only it has a key.
  const auto one = read_saved_curves(files.work("ONE.ASC"));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].name, "CU10K.CHI");
  EXPECT_GT(one[0].x.size(), 400u);
  const auto transforms = read_saved_curves(files.work("FTONE.ASC"));
  ASSERT_EQ(transforms.size(), 1u);
  EXPECT_EQ(transforms[0].name, "CU10K.CHI");
  // 401 points, the same r grid as the fixture used in the transform test below.
  EXPECT_EQ(transforms[0].x.size(), 401u);
}

}  // namespace

namespace {

// The committed modulus of an independent direct sum (fixtures/make_ft_reference.py).
std::vector<std::pair<double, double>> reference_modulus() {
  // Reads the fixture from VORN_FIXTURES_DIR, skipping lines that start with '#'.
  std::istringstream text(TemporaryWorkDir::read(std::string(VORN_FIXTURES_DIR) + "/ft_cu10k_k3_14_w1.txt"));
  std::vector<std::pair<double, double>> points;
  for (std::string line; std::getline(text, line);) {
    if (line.starts_with("#")) continue;
    double r = 0, m = 0;
    // Every other line becomes a point, so the later check for exactly 401 points counts every
    // line of that kind.
    std::istringstream(line) >> r >> m;
    points.emplace_back(r, m);
  }
  return points;
}

TEST(PlotFourierTransform, ModulusPhaseCorrectionReferenceChooserAndFtfLines) {
  PlotMenuFiles files;
  // With the current cell on Kmax, the first click asks for input and the second writes the
  // clicked k there. The phase option opens the reference chooser at once. A Kmax of 30 lies
  // beyond the data, so FTF reports an error and the script answers its pause with "line".
  const auto session = files.run(
      "menu 40039\n"
      "file CU10K.CHI\n"
      "cell 1231 1 2 3\n"              // the current cell is now Kmax
      "click 0.5 0.5\n"               // asks for input
      "click 0.5 0.5\n"               // puts the k there into Kmax
      "cell 1231 1 3 14\n"
      "option 1240 3\n"               // FT: Magnitude
      "button 40010\nfile FT.ASC\n"
      "option 1238 2\n"               // phase: the chooser opens at once
      "file " + files.ref("CU.REF") + "\n"
      "button 40010\nfile FTPHASE.ASC\n"
      "click 0.9 0.5 2\n"             // right click in the legend
      "file cancel\n"
      "option 1238 1\n"
      "cell 1231 1 3 30\n"            // beyond the data: FTF's lines and pause
      "line\n"
      "button 1\n"
      "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const auto modulus = read_saved_curves(files.work("FT.ASC"));
  ASSERT_EQ(modulus.size(), 1u);
  // The modulus peaks near 2.22, below R = 2.5478, because no phase correction is applied yet.
  EXPECT_NEAR(x_of_peak(modulus[0]), 2.22, 0.04);
  const auto reference = reference_modulus();
  ASSERT_EQ(reference.size(), 401u);
  // The tolerance is 2 % of the program's own peak, so small values near zero are not held to a
  // relative bound.
  const double peak = largest_abs(modulus[0].y);
  ASSERT_EQ(modulus[0].x.size(), 401u);
  for (std::size_t j = 0; j < 401; ++j) {
    // Both r grids must agree point by point before the moduli are compared.
    EXPECT_NEAR(modulus[0].x[j], reference[j].first, 1e-6);
    EXPECT_NEAR(modulus[0].y[j], reference[j].second, 0.02 * peak) << "r = " << reference[j].first;
  }
  const auto corrected = read_saved_curves(files.work("FTPHASE.ASC"));
  ASSERT_EQ(corrected.size(), 1u);
  // Correcting with CU.REF's phase moves the peak to about 2.54, close to R.
  EXPECT_NEAR(x_of_peak(corrected[0]), 2.54, 0.04);
  EXPECT_TRUE(shows(session, "dialog 140 field 1239 = CU.REF")) << session.transcript;
  const std::size_t input = session.transcript.find("dialog 140 field 1236 = Status: Input\n");
  ASSERT_NE(input, std::string::npos) << session.transcript;
  // Kmax must be written immediately after the Input status line, with nothing in between, which
  // proves that the second click filled it.
  EXPECT_EQ(session.transcript.find("dialog 140 grid 1231 cell 1 3 = ", input),
            session.transcript.find("dialog 140 field 1236 = Status: Input\n") +
                std::string("dialog 140 field 1236 = Status: Input\n").size())
      << "the second click puts its k into Kmax at once\n" << session.transcript;
  // The right click in the legend and the cancelled chooser leave the reference name empty.
  EXPECT_TRUE(shows(session, "debug: FAIL from GTFNAM 1")) << session.transcript;
  EXPECT_NE(session.transcript.find("debug: REFNAM: \n"), std::string::npos) << session.transcript;
  const std::size_t error = session.transcript.find("***** Error from FTF: k-range outside data range");
  ASSERT_NE(error, std::string::npos) << session.transcript;
  // After FTF's error, a later status of OK shows that the dialog kept working.
  EXPECT_NE(session.transcript.find("dialog 140 field 1236 = Status: OK", error), std::string::npos)
      << session.transcript;
}

// A file's Kmax typed at or below its Kmin would transform nothing: the
// status names the row, nothing is drawn or saved, and a range one step
// wider is drawn again.
TEST(PlotFourierTransform, AnEmptyKRangeOfAFlaggedFileIsRefused) {
  PlotMenuFiles files;
  const auto session = files.run(
      "menu 40039\nfile CU10K.CHI\n"
      "cell 1231 1 2 5\ncell 1231 1 3 5\n"
      "option 1240 3\n"                 // FT: Magnitude, refused at once
      "button 40010\n"                  // nothing to save
      "cell 1231 1 3 5.01\n"            // drawn
      "cell 1231 1 3 11\n"
      "button 40010\nfile WIDE.ASC\n"
      "cell 1231 1 3 4\n"               // refused; the last picture stays
      "button 1\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  // Kmin and Kmax in row 1 are both 5, so the range is empty.
  const std::string refused = "dialog 140 field 1236 = Status: Kmin >= Kmax in row 1\n";
  // The following finds run in order: refused, then the save with nothing drawn, then drawn with a
  // Kmax of 5.01, then refused again for a Kmax of 4.
  const std::size_t first = t.find(refused);
  ASSERT_NE(first, std::string::npos) << t;
  const std::size_t unsaved = t.find("dialog 140 field 1236 = Status: nothing has been drawn yet\n", first);
  ASSERT_NE(unsaved, std::string::npos) << t;
  const std::size_t drawn = t.find("dialog 140 field 1236 = Status: OK\n", unsaved);
  ASSERT_NE(drawn, std::string::npos) << t;
  EXPECT_NE(t.find(refused, drawn), std::string::npos) << t;
  const auto saved = read_saved_curves(files.work("WIDE.ASC"));
  ASSERT_EQ(saved.size(), 1u);
  // WIDE.ASC comes from the range 5 to 11, so it must hold a non-zero transform.
  EXPECT_GT(largest_abs(saved[0].y), 0.0) << "a transform of the data, not of nothing";
}

// A file that is not drawn stops no drawing by its empty k range: the
// flagged file's transform is drawn and saved alone.
TEST(PlotFourierTransform, AnEmptyKRangeOfAFileNotDrawnStopsNothing) {
  PlotMenuFiles files;
  const auto session = files.run(
      "menu 40039\nfile CU10K.CHI COPPER.CHI\n"
      "check 1231 2 4 0\ncell 1231 2 2 5\ncell 1231 2 3 5\n"
      "option 1240 3\n"
      "button 40010\nfile ONE.ASC\n"
      "button 1\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  // No Kmin >= Kmax status may appear anywhere, because only the unticked row has an empty range.
  EXPECT_EQ(t.find("Status: Kmin >= Kmax"), std::string::npos) << t;
  EXPECT_NE(t.find("dialog 140 field 1236 = Status: OK\n"), std::string::npos) << t;
  const auto saved = read_saved_curves(files.work("ONE.ASC"));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_GT(largest_abs(saved[0].y), 0.0);
}

}  // namespace
