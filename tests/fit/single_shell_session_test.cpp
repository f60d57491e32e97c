// Whole sessions of Single Shell: the synthetic shell with its first pass,
// the menu and typed parameters; a phase 2 pi off; a reference as data; the
// first shell of the Cu foil filtered and analysed against FEFF's path.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "transform/reference_session.h"
#include "transform/transform_cases.h"
#include "core/files/wrchi.h"

namespace {

void copy_fixture(const std::string& name, const std::string& to) {
  std::filesystem::copy_file(std::string(VORN_FIXTURES_DIR) + "/" + name, to,
                             std::filesystem::copy_options::overwrite_existing);
}

bool has(const std::string& transcript, const std::string& text) { return transcript.find(text) != std::string::npos; }

const std::string kMenu =
    "console: Choose one of the following options.\n"
    "console:      0.  Exit.\n"
    "console:      1.  Determine Eo and R.\n"
    "console:      2.  Plot argument.\n"
    "console:      3.  Plot phase.\n"
    "console:      4.  Determine N and Debye-Waller factor.\n"
    "console:      5.  Plot amplitude.\n"
    "console:      6.  Plot ln {A(k)/Ar(k)} vs k ** 2.\n"
    "console:      7.  Change values of parameters manually.\n";

TEST(SingleShellSession, FirstPassThenParametersTypedInTheMenu) {
  ReferenceSandbox sandbox;
  copy_fixture("SHELL.INF", sandbox.work("SHELL.INF"));
  copy_fixture("SYNTH.REF", sandbox.ref("SYNTH.REF"));
  // Eo at k 8, range 3.5-13.5, the four plots of the first pass; then
  // choice 7 (E0 3, R 2.6, N 8, sigma^2 0.004), the amplitude plot, exit.
  const auto session = sandbox.run(
      "menu 40025\nfile SHELL.INF\nfile SYNTH.REF\n"
      "line 8\nline 3.5\nline 13.5\nkey 13\nkey 13\nkey 13\nkey 13\n"
      "line 7\nline 3\nline 2.6\nline 8\nline 0.004\nline 5\nkey 13\nline 0\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has(t, "console:      S I N G L E   S H E L L   A N A L Y S I S\n"
                     "console:      =========================================\nconsole: \nconsole: \n"
                     "chooser: File to analyse | "))
      << t;
  EXPECT_TRUE(has(t, "prompt: Enter k-value for estimation (1/\xC5) \ncommand: 3.000\nentered: 8\n"
                     "console: K-value closest to K_EST in input:     8.0000\n"))
      << "KEST starts at the low end of the common range 3-14\n" << t;
  EXPECT_TRUE(has(t, "console: First estimation of R.\nprompt: Enter value for start of analysis range (1/\xC5) \n"
                     "command: 3.000\n"));
  EXPECT_TRUE(has(t, "prompt: Enter value for end of analysis range (1/\xC5) \ncommand: 14.000\n"));
  EXPECT_TRUE(has(t, "console: cumulants      N        R (A)     sigma^2 (\xC5^2)     C3          C4\n"));
  EXPECT_TRUE(has(t, "console:      2        7.66      2.588        0.003296    0.000D+00   0.000D+00\n"
                     "console:      3        7.80      2.611        0.003296    0.301D-03   0.000D+00\n"
                     "console:      4        7.93      2.611        0.003565    0.301D-03   0.447D-05\n"
                     "console: \n" + kMenu))
      << t;
  EXPECT_TRUE(has(t, "prompt: Enter edge shift (eV)\ncommand: 19.03\nentered: 3\n"
                     "prompt: Enter distance (A)\ncommand: 2.588\nentered: 2.6\n"
                     "prompt: Enter coordination number\ncommand: 7.66\nentered: 8\n"
                     "prompt: Enter Debye-Waller factor (\xC5^2)\ncommand: 0.00330\nentered: 0.004\n"
                     "console: Eo shift :   3.00 eV.\nconsole: \n"))
      << t;
  EXPECT_TRUE(has(t, "console:      2        8.00      2.600        0.004000    0.000D+00   0.000D+00\n")) << t;
}

TEST(SingleShellSession, PhaseTwoPiOffAndAReferenceAsData) {
  ReferenceSandbox sandbox;
  copy_fixture("ESTPI.INF", sandbox.work("ESTPI.INF"));
  copy_fixture("SYNTH.REF", sandbox.ref("SYNTH.REF"));
  copy_fixture("SYNTH.REF", sandbox.work("SELF.REF"));
  // The phase 2 pi below the reference's total phase at k': shifted, and the
  // edge shift of 3 eV found; escape at the range goes to the menu. Then the
  // reference against itself: E0 0, R 2.5, N 12, sigma^2 0.
  const auto session = sandbox.run(
      "menu 40025\nfile ESTPI.INF\nfile SYNTH.REF\nline 8\nline \\ESCAPE\nline 0\n"
      "menu 40025\nfile SELF.REF\nfile SYNTH.REF\nline 8\nline 3\nline 15\nkey 13\nkey 13\nkey 13\nkey 13\n"
      "line 0\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has(t, "entered: 8\nconsole:  2 pi will be added to input before phase fit.\n")) << t;
  EXPECT_TRUE(std::regex_search(t, std::regex("console: Estimation for Eo:     (2\\.9[5-9]|3\\.0[0-4])\\d\\d\n"))) << t;
  EXPECT_TRUE(has(t, "entered: \\ESCAPE\nconsole: Eo shift :   3.0")) << t;
  EXPECT_TRUE(has(t, "console: Estimation for Eo:     0.0000\n")) << t;
  EXPECT_TRUE(has(t, "console:      2       12.00      2.500        0.000000    0.000D+00   0.000D+00\n")) << t;
  EXPECT_TRUE(has(t, "console:      4       12.00      2.500 ")) << t;
}

// Graphics x of a value on a plot whose axis runs from lo to hi.
std::string click_at(double value, double lo, double hi) {
  return "click " + std::to_string(0.1 + 0.7 * (value - lo) / (hi - lo)) + " 0.5\n";
}

TEST(SingleShellSession, CopperFirstShellAgainstFeffGivesItsDistance) {
  ReferenceSandbox sandbox;
  const ChiColumns data = cu10k();
  ASSERT_TRUE(core::write_chi_file(sandbox.work("CU10K.CHI"), "CU10K.CHI", data.k, data.chi, {}, {}).ok);
  sandbox.copy_realdata("feff6/feffcu01.dat", "FEFFCU01.DAT");
  // Fourier Filtering: weight 2, no correction, k 3-14, R 1.7-2.9 Å. The
  // FEFF path with sigma^2 0 and So2 1. Then the shell: Eo at k 8, R over 4-12.
  const std::string script =
      "menu 40032\nfile CU10K.CHI\nline 2\nline 0\nkey 13\n" + click_at(14.0, 0.0, 24.95) +
      click_at(3.0, 0.0, 24.95) + "key 13\n" + click_at(2.9, 0.0, 8.0) + click_at(1.7, 0.0, 8.0) +
      "key 13\nkey 13\nline\nfile CU10K.INF\n"
      "menu 40022\nfile FEFFCU01.DAT\nbox yes\nline 0\nline 1\nfile CUFEFF.REF\n"
      "menu 40025\nfile CU10K.INF\nfile CUFEFF.REF\nline 8\nline 4\nline 12\nkey 13\nkey 13\nkey 13\nkey 13\n"
      "line 0\nclose\n";
  const auto session = sandbox.run(script);
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  std::smatch rows;
  ASSERT_TRUE(std::regex_search(t, rows, std::regex("console:      2 +[0-9.]+ +([0-9.]+) .*\n"
                                                    "console:      3 +[0-9.]+ +([0-9.]+) .*\n")))
      << t;
  for (int row : {1, 2}) {
    EXPECT_GE(std::stod(rows[row]), 2.53) << t;
    EXPECT_LE(std::stod(rows[row]), 2.57) << t;
  }
}

// Rows not fitted yet (R and N 0) have no curve: the plot and its saved
// data leave them out and say why. Choice 7 refuses an edge shift that
// leaves no k' at the first point of the range, and a distance or
// coordination number of 0, each at its boundary, and takes the values
// one step inside.
TEST(SingleShellSession, ValuesWithoutAFiniteCurveAreRefusedOrLeftOut) {
  ReferenceSandbox sandbox;
  copy_fixture("SHELL.INF", sandbox.work("SHELL.INF"));
  copy_fixture("SYNTH.REF", sandbox.ref("SYNTH.REF"));
  const auto session = sandbox.run(
      "menu 40025\nfile SHELL.INF\nfile SYNTH.REF\nline \\ESCAPE\n"
      "line 5\nmenu 40010\nfile AMP.ASC\n"
      "line 7\nline -2000\nline -34.29\nline -34.28\nline 0\nline 0.001\nline 0\nline 0.01\nline 0.004\n"
      "line 0\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  for (const char* row : {"Reference is not drawn or saved:\nconsole: no finite value at k (1/\xC5) = 3.000 with N = "
                          "0.00, R = 0.000 (2 cumulants).",
                          "3rd cumulant is not drawn or saved:\nconsole: no finite value at k (1/\xC5) = 3.000 with "
                          "N = 0.00, R = 0.000 (3 cumulants)."})
    EXPECT_TRUE(has(t, std::string("console: The curve ") + row + "\n")) << row << "\n" << t;
  const std::string saved = read_text_file(sandbox.work("AMP.ASC"));
  EXPECT_NE(saved.find("SHELL.INF"), std::string::npos) << saved;
  for (const char* name : {"Reference", "3rd cumulant", "4th cumulant"})
    EXPECT_EQ(saved.find(name), std::string::npos) << name;

  const std::string shift = "console: \nconsole: The edge shift must be at least -34.28 eV:\nconsole: below it k' = "
                            "sqrt(k^2 + 0.2625 Eo) has no value at k = 3.000 1/A.\n";
  EXPECT_TRUE(has(t, "entered: -2000\n" + shift)) << t;
  EXPECT_TRUE(has(t, "entered: -34.29\n" + shift)) << t;
  EXPECT_TRUE(has(t, "entered: -34.28\nprompt: Enter distance (A)\n")) << t;
  EXPECT_TRUE(has(t, "entered: 0\nconsole: \nconsole: The distance must be larger than 0.\n")) << t;
  EXPECT_TRUE(has(t, "entered: 0.001\nprompt: Enter coordination number\n")) << t;
  EXPECT_TRUE(has(t, "entered: 0\nconsole: \nconsole: The coordination number must be larger than 0.\n")) << t;
  EXPECT_TRUE(has(t, "console: Eo shift : -34.28 eV.\n")) << t;
  EXPECT_TRUE(has(t, "console:      2        0.01      0.001        0.004000")) << t;
  EXPECT_FALSE(has(t, "DK_COR")) << t;
}

}  // namespace

namespace {

// The synthetic shell SHELL.INF against its reference SYNTH.REF, the first
// pass escaped at its first question.
struct ShellSession {
  ReferenceSandbox sandbox;
  ShellSession() {
    copy_fixture("SHELL.INF", sandbox.work("SHELL.INF"));
    copy_fixture("SYNTH.REF", sandbox.ref("SYNTH.REF"));
  }
  auto run(const std::string& menu) {
    return sandbox.run("menu 40025\nfile SHELL.INF\nfile SYNTH.REF\nline \\ESCAPE\n" + menu + "line 0\nclose\n");
  }
};

// A Debye-Waller factor typed below 0 makes the amplitude of a row grow
// past what the plot holds from some k on: that curve is left out and the
// console names that k, the first point, not the start of the range; the
// data's curve is saved alone.
TEST(SingleShellSession, ACurvePastWhatThePlotHoldsIsLeftOutAtItsFirstSuchPoint) {
  ShellSession shell;
  const auto session = shell.run("line 7\nline 3\nline 2.6\nline 8\nline -0.5\nline 5\nmenu 40010\nfile AMP.ASC\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has(t, "console: The curve Reference is not drawn or saved:\nconsole: no finite value at k (1/\xC5) = "
                     "9.570 with N = 8.00, R = 2.600 (2 cumulants).\n"))
      << t;
  const std::string saved = read_text_file(shell.sandbox.work("AMP.ASC"));
  EXPECT_NE(saved.find("SHELL.INF"), std::string::npos) << t;
  EXPECT_EQ(saved.find("Reference"), std::string::npos) << saved.substr(0, 400);
}

// An analysis range that holds no point (its start typed above its end)
// leaves no k at which to refuse an edge shift: any one typed is taken.
TEST(SingleShellSession, WithoutAnAnalysisRangeAnyEdgeShiftIsTaken) {
  ShellSession shell;
  const auto session = shell.run("line 1\nline 8\nline 13\nline 4\nbox ok\nline 7\nbox ok\nline -50\nline \\ESCAPE\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has(t, "console: Only 0 points in the analysis range: the fit of 1 parameters is not done.\n")) << t;
  EXPECT_TRUE(has(t, "entered: -50\nprompt: Enter distance (A)\n")) << t;
  EXPECT_TRUE(has(t, "console: Eo shift : -50.00 eV.\n")) << t;
}

}  // namespace
