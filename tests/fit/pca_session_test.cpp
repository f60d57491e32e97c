// Whole sessions of Principal Components on the five chi(k) of the shared
// real data, written as .CHI files: the report as read and on the common
// grid against numpy and scipy (tests/fit/fixtures/make_pca.py).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <complex>

#include "core/files/wrchi.h"
#include "core/files/wrftfl.h"
#include "transform/reference_session.h"
#include "transform/transform_cases.h"
#include "xanes_inis.h"

namespace {

// Each check on the transcript is a plain substring search, so spaces, column widths and newlines
// in the expected text must match exactly.
bool has(const std::string& transcript, const std::string& text) { return transcript.find(text) != std::string::npos; }

// Rows "mode n lambda ind f q" (the last row of a mode: lambda alone).
std::map<std::string, std::vector<double>> expected_rows() {
  // Maps a key such as "read 3" or "grid 5" (mode and row number) to the numbers that follow on
  // that fixture line.
  std::map<std::string, std::vector<double>> rows;
  // If the fixture cannot be opened, the loop reads nothing and the map stays empty, so the later
  // expected.at lookup throws instead of comparing.
  std::ifstream in(std::string(VORN_FIXTURES_DIR) + "/pca_expected.txt");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string mode, n;
    words >> mode >> n;
    // The last row of a mode holds only an eigenvalue, so its vector has one element while the
    // other rows have four.
    for (double v; words >> v;) rows[mode + " " + n].push_back(v);
  }
  return rows;
}

// The numbers of the report lines after the heading, up to the pause.
std::vector<std::vector<double>> report_rows(const std::string& transcript, std::size_t from) {
  std::vector<std::vector<double>> rows;
  // The search starts at from so that an earlier report's heading is skipped; the offset 6 is the
  // length of "Q (%)\n".
  std::size_t at = transcript.find("Q (%)\n", from);
  if (at == std::string::npos) return rows;
  std::istringstream lines(transcript.substr(at + 6));
  // Rows end at the first line that does not start with "console: ", which is the following
  // prompt; substr(9) drops that 9-character prefix.
  for (std::string line; std::getline(lines, line) && line.starts_with("console: ");) {
    std::istringstream words(line.substr(9));
    std::vector<double> row;
    // A row stops at its first word that is not a number, so a field printed as asterisks leaves
    // only the values before it.
    for (double v; words >> v;) row.push_back(v);
    rows.push_back(row);
  }
  return rows;
}

// Each test starts with the five real chi(k) spectra copied into the sandbox work folder under the
// upper-case names that the scripts choose.
class PcaSession : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::pair<const char*, const char*> files[] = {{"cu10k.chi", "CU10K.CHI"},   {"Copper.chik", "COPPER.CHI"},
                                                          {"FeS2.chik", "FES2.CHI"},    {"NiO.chik", "NIO.CHI"},
                                                          {"UO2.chik", "UO2.CHI"}};
    for (const auto& [from, to] : files) {
      const ChiColumns c = read_chi_columns(std::string(VORN_REALDATA_DIR) + "/chi/" + from);
      // If any conversion fails, SetUp stops and the test body does not run.
      ASSERT_TRUE(core::write_chi_file(sandbox.work(to), to, c.k, c.chi, {}, {}).ok) << to;
    }
  }
  ReferenceSandbox sandbox;
};

// Opens the menu entry, takes CU10K.CHI in the first chooser and the other four in the second.
const std::string kFiles = "menu 40035\nfile CU10K.CHI\nfile COPPER.CHI FES2.CHI NIO.CHI UO2.CHI\n";
// Choice 1, then ticks rows 1 to 5 of list 1162 and presses button 1; later tests cut this string
// at "check 1162 4" to tick only three rows.
const std::string kTickAll =
    "line 1\ncheck 1162 1 1 1\ncheck 1162 2 1 1\ncheck 1162 3 1 1\ncheck 1162 4 1 1\ncheck 1162 5 1 1\nbutton 1\n";

// The script runs Analyze before any file is chosen, ticks all five files, plots, sets the range
// 3.02 to 12, analyzes, switches to the common grid and analyzes again, then exits.
TEST_F(PcaSession, FiveSpectraAsReadAndOnTheGridMatchNumpy) {
  // No file takes part before choice 1: a report without rows. Then all
  // five, k 3.02-12, as read; then on the common grid.
  const auto session = sandbox.run(kFiles + "line 5\nline\n" + kTickAll + "line 2\nkey 13\n" +
                                   "line 3\nline 3.02\nline 12\nline 5\nline\nline 4\nbox yes\nline 5\nline\nline 0\n"
                                   "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has(t, "console:      P R I N C I P A L   C O M P O N E N T   A N A L Y S I S\n"
                     "console:      -------------------------------------------------------\nconsole: \n"
                     "console: Principal Component Analysis (PCA) is possible on data from .INI files, EXAFS \n"))
      << t;
  EXPECT_TRUE(has(t, "console: Available actions:\nconsole: \nconsole:      1. Select files.\n"
                     "console:      2. Plot selected files.\nconsole:      3. Change data range of analysis.\n"
                     "console:      4. Change abcissa data (and interpolation).\nconsole:      5. Analyze.\n"
                     "console:      0. Exit.\nprompt: Enter number:\ncommand: 0\n"))
      << t;
  EXPECT_TRUE(has(t, "console: Files used in Principal Component Analysis:\nconsole: \nconsole: \nconsole: \n"
                     "console: Data were used as read from files.\n"
                     "console: Analysis range was       0.00 -      14.55 1/A\nconsole: \n"
                     "console:   Eigenvalues   Indicator function     F              Q (%)\n"
                     "prompt: Press <RETURN> to continue... \n"))
      << "the first run without choice 1: no file, no rows\n" << t;
  EXPECT_TRUE(has(t, "console: Datarange is       0.00 -      14.55 1/A\nprompt: Enter start of analysis range:\n"
                     "command: 0.00\n"))
      << t;
  EXPECT_TRUE(has(t, "console:      CU10K.CHI           COPPER.CHI          FES2.CHI            NIO.CHI       \n"
                     "console:      UO2.CHI\n"))
      << t;
  EXPECT_TRUE(has(t, "box: VORN | Do you want to put the data on a common grid ? -> yes\n")) << t;
  const auto expected = expected_rows();
  // The first, empty report also says "as read" but with the range starting at 0.00, so the read
  // search includes "3.02" to land on the second report.
  for (const std::string mode : {"read", "grid"}) {
    SCOPED_TRACE(mode);
    const std::size_t from = t.find(mode == "read" ? "Data were used as read from files.\nconsole: Analysis range was       3.02"
                                                   : "Data were put on a common grid and interpolated.");
    ASSERT_NE(from, std::string::npos) << t;
    const auto rows = report_rows(t, from);
    // Five spectra give five eigenvalues, and the fifth row carries only the last eigenvalue.
    ASSERT_EQ(rows.size(), 5u) << t.substr(from);  // four rows and the last eigenvalue
    for (int n = 1; n <= 5; ++n) {
      const std::vector<double>& want = expected.at(mode + " " + std::to_string(n));
      ASSERT_EQ(rows[n - 1].size(), want.size());
      for (std::size_t c = 0; c < want.size(); ++c) {
        // The tolerance is relative for every column except Q, which is an absolute 1e-4 percent;
        // for example, a wanted eigenvalue of 250 allows 2.5e-4.
        const double tolerance = c == 3 ? 1e-4 : 1e-6 * std::abs(want[c]);  // Q in percent, absolute
        EXPECT_NEAR(rows[n - 1][c], want[c], tolerance) << "n " << n << " column " << c;
      }
    }
  }
}

// The range is entered as 12 then 3.02, start above end; Analyze then reports the error and
// returns to the menu without printing any eigenvalue table.
TEST_F(PcaSession, ReversedRangeIsAnErrorInDataSelection) {
  const auto session = sandbox.run(kFiles + kTickAll + "line 3\nline 12\nline 3.02\nline 5\nline\nline 0\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(has(session.transcript, "entered: 5\nconsole: Error in data selection\n"
                                      "prompt: Press <RETURN> to continue... \nentered: \nconsole: Available actions:"))
      << session.transcript;
  EXPECT_FALSE(has(session.transcript, "Eigenvalues")) << session.transcript;
}

TEST_F(PcaSession, AOnePointFileIsRefusedByItsName) {
  const std::vector<double> k = {3.0}, chi = {0.1};
  ASSERT_TRUE(core::write_chi_file(sandbox.work("ONE.CHI"), "ONE.CHI", k, chi, {}, {}).ok);
  // The chooser refuses the one-point file by name; after the box, the session sits at the main
  // "Enter Number" prompt, and closing it gives exit status 0.
  const auto session = sandbox.run("menu 40035\nfile CU10K.CHI\nfile ONE.CHI\nbox ok\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(has(session.transcript,
                  "box: VORN error | ONE.CHI holds fewer than two points. -> ok\nprompt: Enter Number: \nexit: 0\n"))
      << session.transcript;
}

// Ten files at most: one first, then nine. Ten more are refused, naming
// the limit, and asked again; the first chooser lists every kind taken.
TEST_F(PcaSession, MoreFilesThanTakenAreRefusedAndAskedAgain) {
  std::string ten;
  // Builds the names F1.CHI to F10.CHI, ten files for a chooser that takes at most nine.
  for (int i = 1; i <= 10; ++i) ten += " F" + std::to_string(i) + ".CHI";
  const auto session = sandbox.run("menu 40035\nfile CU10K.CHI\nfile" + ten +
                                   "\nbox ok\nfile COPPER.CHI FES2.CHI NIO.CHI UO2.CHI\n" + kTickAll +
                                   "line 5\nline\nline 0\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  // The first chooser's filter lists .INI files, EXAFS data and .FT transforms; the trailing "-> "
  // shows it is answered with nothing else appended.
  EXPECT_TRUE(has(t, "chooser: PCA input file | .INI file|*.INI|EXAFS Data|*.CHI;*.INF;*.CAL;*.REF|*.FT|*.FT| -> ")) << t;
  // After the error box, the same second chooser is asked again, and its answer of four files lets
  // the analysis go ahead.
  EXPECT_TRUE(has(t, "box: VORN error | 10 files were selected: at most 9 files can be chosen here. -> ok\n"
                     "chooser: Select files | EXAFS Data|"))
      << t;
  EXPECT_TRUE(has(t, "Data were used as read")) << "the five files analysed\n" << t;
}

// 201 points at r = 0 to 10 in steps of 0.05; the third transform is the first plus twice the
// second, so the three are linearly dependent as complex curves.
TEST(PcaKinds, TransformsEnterByTheirImaginaryPart) {
  ReferenceSandbox sandbox;
  // Three transforms, the third 1 and 2 times the first two: rank 2 in
  // the imaginary part (not in the modulus).
  std::vector<double> r;
  std::vector<std::complex<double>> t[3];
  for (int i = 0; i <= 200; ++i) {
    const double x = 0.05 * i;
    r.push_back(x);
    t[0].push_back(std::exp(-(x - 2) * (x - 2)) * std::polar(1.0, 5 * x));
    t[1].push_back(std::exp(-(x - 3) * (x - 3)) * std::polar(1.0, 7 * x));
    t[2].push_back(t[0].back() + 2.0 * t[1].back());
  }
  const std::vector<std::string> sources = {"A.CHI"};
  const std::vector<double> k_lower = {3}, k_upper = {12};
  for (int f = 0; f < 3; ++f) {
    // All three files share one source file, k range and weight, and differ only in their
    // transform values.
    const core::TransformFile file{sources, 14, k_lower, k_upper, 2, 0, "", r, t[f], {}};
    std::string text;
    for (const std::string& line : core::ft_file_lines(file)) text += line + "\n";
    // The files are named A.FT, B.FT and C.FT, one letter per f.
    write_text_file(sandbox.work(std::string(1, static_cast<char>('A' + f)) + ".FT"), text);
  }
  // Only three rows are ticked, since there are only three files, and choice 2 (plot) is followed
  // at once by Analyze.
  const auto session = sandbox.run("menu 40035\nfile A.FT\nfile B.FT C.FT\nline 1\ncheck 1162 1 1 1\n"
                                   "check 1162 2 1 1\ncheck 1162 3 1 1\nbutton 1\nline 2\nline 5\nline\nline 0\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t3 = session.transcript;
  // The range shown is the whole r grid, 0 to 0.05 * 200 = 10, in A rather than 1/A.
  EXPECT_TRUE(has(t3, "console: Analysis range was       0.00 -      10.00 A\n")) << t3;
  EXPECT_TRUE(has(t3, "entered: 2\nconsole: Available actions:")) << "no plot of transforms\n" << t3;
  const auto rows = report_rows(t3, t3.find("Data were used as read"));
  ASSERT_EQ(rows.size(), 3u) << t3;
  // With rank 2, the third eigenvalue is round-off: below 1e-9 of the largest.
  EXPECT_LT(rows[2][0], 1e-9 * rows[0][0]) << t3;
}

TEST(PcaKinds, MeasurementsWithFlagsThatOutliveTheCommand) {
  ReferenceSandbox sandbox;
  // A and B are complete measurements with different edge shapes; C stops at the background step,
  // so its normalised data cannot be computed.
  write_xanes_ini(sandbox.folder("WORK"), "A.INI", {}, synthetic_measurement);
  write_xanes_ini(sandbox.folder("WORK"), "B.INI", {}, [](float e) { return std::atan(e - 8979.0) / M_PI + 0.5; });
  XanesIni step3;
  step3.reduction_step = core::ipar::kStepBackground;
  write_xanes_ini(sandbox.folder("WORK"), "C.INI", step3, synthetic_measurement);
  // C is not normalised: its box, and zeros. All three as read, then on
  // the grid; a second run analyses at once with the same files and grid;
  // Cancel at the grid question keeps it.
  const std::string files = "menu 40035\nfile A.INI\nfile B.INI C.INI\nbox ok\n";
  // First run: ticks three rows, plots, analyzes, turns the grid on and exits. Second run: opens
  // the same files, analyzes at once, answers Cancel at the grid question, analyzes again and
  // closes.
  const auto session = sandbox.run(files + kTickAll.substr(0, kTickAll.find("check 1162 4")) + "button 1\n" +
                                   "line 2\nkey 13\nline 5\nline\nline 4\nbox yes\nline 0\n" + files +
                                   "line 5\nline\nline 4\nbox cancel\nline 5\nline\nline 0\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has(t, "box: VORN - Error from DATCAL | Not enough information to calculate normalized MuX. -> ok\n"))
      << t;
  // The energy range -200 to 400 eV marks the as-read report of the first run.
  const std::size_t as_read = t.find("Data were used as read from files.\nconsole: Analysis range was    -200.00 -     400.00 eV\n");
  ASSERT_NE(as_read, std::string::npos) << t;
  const auto rows = report_rows(t, as_read);
  ASSERT_EQ(rows.size(), 3u) << t;
  // The zero spectrum makes an F value infinite, which the report prints as asterisks.
  EXPECT_TRUE(has(t.substr(as_read), "***************")) << "F(2) of the zero spectrum is infinite\n" << t;
  EXPECT_EQ(rows[1].back(), 0.0) << "Q(2) = 0";
  EXPECT_TRUE(has(t, "box:  | Do you want to put the data on a common grid ? -> cancel\n"))
      << "with the grid flag set, the box whose default is No\n" << t;
  std::size_t grids = 0;
  // Both grid reports come from the second run, one before and one after Cancel; the first run
  // turns the grid on but exits without analyzing again.
  for (std::size_t at = t.find("Data were put on a common grid"); at != std::string::npos;
       at = t.find("Data were put on a common grid", at + 1))
    ++grids;
  EXPECT_EQ(grids, 2u) << "the second run: the same three files on the grid, also after Cancel\n" << t;
}

}  // namespace
