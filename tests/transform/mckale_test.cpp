// References from McKale tables: the grid, the interval search, the
// mean-free-path factor, and whole sessions of Reference - McKale Tables
// on generated tables (fixtures/make_mckale.py) linear in k.
#include "transform/mckale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include <sys/stat.h>
#include <unistd.h>

#include "core/file_helpers.h"
#include "core/files/rdref.h"
#include "reference_session.h"
#include "support/captured_console.h"
#include "support/child_process.h"

namespace {

constexpr double kDk = std::numbers::pi * 50 / 4096;

TEST(McKale, GridStartsAtTheNextTransformPointAboveTheTable) {
  const transform::McKaleGrid grid = transform::mckale_grid(2.0, 16.7);
  EXPECT_DOUBLE_EQ(grid.first, 53 * kDk);
  EXPECT_EQ(grid.n_points, static_cast<int>((16.7 - 2.0) / kDk));
  EXPECT_EQ(transform::mckale_grid(5.0, 5.0).n_points, 0);
}

TEST(McKale, MckposCountsTableValuesAndSaysWhenKIsOutside) {
  const std::vector<float> t = {2.0f, 2.5f, 3.0f};
  struct Case { float k; int count; bool outside; };
  const Case cases[] = {{2.0f, 1, false}, {2.7f, 2, false}, {1.5f, 0, true}, {3.0f, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    CapturedConsole console;
    EXPECT_EQ(transform::MCKPOS(t, c.k), c.count);
    EXPECT_EQ(console.pauses.size(), c.outside ? 1u : 0u);
    if (c.outside && c.k == 1.5f) {
      EXPECT_EQ(console.text(),
                "\nInterpolation is not possible !!!\n"
                "0.150D+01 is not between minimum (0.200D+01) and maximum (0.300D+01) of X-range.\n");
    }
  }
}

TEST(McKale, MeanFreePathFactorOfEachFormula) {
  transform::McKaleSettings s;
  s.r = 3.0f;
  s.lambda = 6.0f;
  s.vpi = 4.0f;
  struct Case { int formula; float delta; double k, factor; };
  const Case cases[] = {
      {1, 0.0f, 5.0, std::exp(-1.0)},
      {2, 2.0f, 5.0, std::exp(-1.0 / 3)},
      {2, 3.0f, 5.0, 1.0},  // delta = R: no damping
      {3, 0.0f, 5.0, std::exp(-24.0 / (7.6124992 * 5.0))},
      {4, 3.0f, 5.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    s.formula = c.formula;
    s.delta = c.delta;
    EXPECT_NEAR(transform::mean_free_path_factor(s, c.k), c.factor, 1e-7);
  }
}

TEST(McKale, CommentLinesGiveThePairAndTheTerm) {
  transform::McKaleSettings s;
  s.formula = 4;
  s.delta = 2.5f;
  s.vpi = 4.0f;
  s.sigma2 = 0.003f;
  s.s02 = 0.9f;
  EXPECT_EQ(transform::mckale_comments(29, 8, s),
            (std::vector<std::string>{"Reference for absorber - backscatterer pair with atom numbers: 29 and  8",
                                      "So^2 =  0.90, DW^2 =  0.00300 A^2, First Shell Distance =  2.500 A.",
                                      "Energy dependent Mean free path, VPI =  4.0 eV."}));
  s.formula = 1;
  s.lambda = 6.0f;
  EXPECT_EQ(transform::mckale_comments(29, 29, s)[2], "Constant Mean free path =  6.0 A.");
}

// A sandbox whose work folder holds the generated McKale tables.
class McKaleSession : public ::testing::Test {
 protected:
  McKaleSession() {
    for (const char* name : {"SWK250.29", "SWK400.29", "SWL250.79", "SWL400.79"})
      std::filesystem::copy_file(std::string(VORN_FIXTURES_DIR) + "/" + name, sandbox.work(name));
  }
  ReferenceSandbox sandbox;
};

// The answers of one Reference - McKale Tables up to the reference written.
std::string mckale_command(const std::string& formula_answers, const std::string& name, int central, int back,
                           int edge, const std::string& shell) {
  return "menu 40024\n" + formula_answers + "line " + name + "\nline " + std::to_string(central) + "\nline " +
         std::to_string(back) + "\nline " + std::to_string(edge) + "\n" + shell + "line\n";
}

TEST_F(McKaleSession, ReferencesEqualNumpysColumnsForEachFormulaAndDistance) {
  struct Case { const char* what; std::string formula, name; int central; double r, n; std::string shell; };
  const Case cases[] = {
      {"f1 r2.5", "line 1\nline 6\n", "CU", 29, 2.5, 12, "line 0.004\nline 0.9\n"},
      {"f2 r3.0", "line 2\nline 2.0\nline 6\n", "F2", 29, 3.0, 6, "line 0.006\nline 0.8\n"},
      {"f3 r4.0", "line 3\nline 4.0\n", "F3", 29, 4.0, 24, "line 0.005\nline 1.0\n"},
      {"f4 r3.0", "line 4\nline 2.5\nline 4.0\n", "F4", 29, 3.0, 12, "line 0.003\nline 0.9\n"},
      {"f2 delta r", "line 2\nline 2.5\nline 6\n", "DR.REF", 29, 2.5, 12, "line 0\nline 1\n"},
      {"gold on copper", "line 1\nline 8\n", "AU", 79, 2.9, 4, "line 0.002\nline 0.85\n"},
  };
  std::string script;
  for (const Case& c : cases) {
    std::ostringstream shell;
    shell << "line " << c.r << "\nline " << c.n << "\n" << c.shell;
    script += mckale_command(c.formula, c.name, c.central, 29, 1, shell.str());
  }
  const auto session = sandbox.run(script + "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_NE(t.find("console:      Creating a reference file by use of the McKale tables\n"
                   "console:      -----------------------------------------------------\n"
                   "console: \n"
                   "console:   Make sure the McKale files for the elements you want to\n"
                   "console:   make a reference for are in your current working directory!!\n"
                   "console: \n"
                   "console:      There are three possibilities to implement a mean free path term:\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("prompt:  Enter the number of the formula you want: \n"), std::string::npos);
  EXPECT_NE(t.find("console:  This reference will only be valid for K-edge data!\n"), std::string::npos);
  EXPECT_NE(t.find("console:  This reference will only be valid for L-edge data!\n"), std::string::npos);
  EXPECT_NE(t.find("prompt:  Enter the number of atoms at distance  2.500 of the central atom : \n"),
            std::string::npos);

  constexpr double kRelative = 1e-5;  // single-precision tables and points
  const char* files[] = {"CU.REF", "F2.REF", "F3.REF", "F4.REF", "DR.REF", "AU.REF"};
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE(cases[c].what);
    const RefFile ref = read_ref(sandbox.work(files[c]));
    const std::vector<std::string> expected = [&] {
      std::vector<std::string> rows;
      std::istringstream in(file_test::golden("mckale_expected.txt", cases[c].what));
      for (std::string line; std::getline(in, line);) rows.push_back(line);
      return rows;
    }();
    ASSERT_EQ(ref.points.size(), expected.size());
    EXPECT_NEAR(ref.points.front()[0], 53 * kDk, 1e-6);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      std::istringstream row(expected[i]);
      double k = 0, chi = 0, amplitude = 0, phase = 0;
      row >> k >> chi >> amplitude >> phase;
      const double envelope = amplitude * cases[c].n / (k * cases[c].r * cases[c].r);
      EXPECT_NEAR(ref.points[i][0], k, kRelative * k);
      EXPECT_NEAR(ref.points[i][2], amplitude, kRelative * amplitude) << "k = " << k;
      EXPECT_NEAR(ref.points[i][3], phase, kRelative * std::max(1.0, std::fabs(phase))) << "k = " << k;
      EXPECT_NEAR(ref.points[i][1], chi, kRelative * envelope) << "k = " << k;
    }
  }
  const RefFile cu = read_ref(sandbox.work("CU.REF"));
  EXPECT_EQ(cu.lines[0], " CU.REF            %Source file.");
  EXPECT_EQ(cu.lines[14], " Reference for absorber - backscatterer pair with atom numbers: 29 and 29" + std::string(8, ' '));
  EXPECT_EQ(cu.lines[16], " Constant Mean free path =  6.0 A." + std::string(47, ' '));
}

// Values that give a reference of zeros, or one that is not finite, are
// refused where they are typed, or the shell is asked again; nothing is
// written until the reference holds finite values that are not all 0.
TEST_F(McKaleSession, ValuesWithoutASoundReferenceAreAskedAgain) {
  const auto session = sandbox.run(
      // lambda 0 refused, 0.001 taken; N 0 and S0^2 0 refused; the mean
      // free path term exp(-5000) then leaves nothing, and the user leaves.
      mckale_command("line 1\nline 0\nline 0.001\n", "Z1", 29, 29, 1,
                     "line 2.5\nline 0\nline 12\nline 0.004\nline 0\nline 0.9\nline \\ESCAPE\n") +
      // A sigma^2 of -100 overflows single precision from k = 2.03; the
      // shell again, sound.
      mckale_command("line 2\nline 3.0\nline 6\n", "F2", 29, 29, 1,
                     "line 2.5\nline 12\nline -100\nline 0.9\nline 2.5\nline 12\nline 0.004\nline 0.9\n") +
      "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  for (const std::string refused :
       {"prompt:  Enter value for lambda (Mean Free Path) [A]: \nentered: 0\n"
        "console:  The mean free path lambda must be above 0 A.\n"
        "prompt:  Enter value for lambda (Mean Free Path) [A]: \nentered: 0.001\n",
        "entered: 0\nconsole:  The number of atoms must not be 0.\n"
        "prompt:  Enter the number of atoms at distance  2.500 of the central atom : \nentered: 12\n",
        "entered: 0\nconsole:  The overlap factor S0^2 must not be 0.\n"
        "prompt:  Enter the overlap factor for the system (S0 ^ 2) : \nentered: 0.9\n",
        "console:  The amplitude is 0 at every point:\n"
        "console:  S0^2, sigma^2 and the mean free path term make it vanish.\n"
        "console:  No reference written: enter the shell again.\n",
        "console:  The amplitude is not finite at k = 2.033 1/A:\n"
        "console:  S0^2, sigma^2 and the mean free path term make it overflow.\n"
        "console:  No reference written: enter the shell again.\n"}) {
    EXPECT_NE(t.find(refused), std::string::npos) << refused << "\n" << t;
  }
  EXPECT_FALSE(std::filesystem::exists(sandbox.work("Z1.REF")));
  const RefFile f2 = read_ref(sandbox.work("F2.REF"));
  ASSERT_FALSE(f2.points.empty());
  bool any_amplitude = false;
  for (const auto& p : f2.points) {
    for (double v : p) ASSERT_TRUE(std::isfinite(v));
    any_amplitude = any_amplitude || p[2] != 0;
  }
  EXPECT_TRUE(any_amplitude);
  EXPECT_EQ(f2.lines[15].substr(0, 23), " So^2 =  0.90, DW^2 =  ");
}

// N carries a finite amplitude past single precision in chi alone: chi
// is named, not the amplitude, and the shell is asked again. With
// sigma^2 = -10 the first point (k = 2.033) has an amplitude near 1e35
// and N/(k R^2) = 2e9 / 8.13.
TEST_F(McKaleSession, AChiThatOverflowsAloneIsNamedAndTheShellAskedAgain) {
  const auto session = sandbox.run(
      mckale_command("line 1\nline 6\n", "BIG", 29, 29, 1,
                     "line 2.0\nline 2000000000\nline -10\nline 0.9\nline 2.5\nline 12\nline 0.004\nline 0.9\n") +
      "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_NE(t.find("entered: 0.9\nconsole:  chi is not finite at k = 2.033 1/A:\n"
                   "console:  N and the amplitude make it overflow.\n"
                   "console:  No reference written: enter the shell again.\n"),
            std::string::npos)
      << t;
  EXPECT_EQ(t.find("The amplitude is not finite"), std::string::npos) << t;
  const RefFile big = read_ref(sandbox.work("BIG.REF"));
  ASSERT_FALSE(big.points.empty());
  for (const auto& p : big.points)
    for (double v : p) ASSERT_TRUE(std::isfinite(v));
}

// Escape at a question that refuses 0 leaves it as at any other, even
// while its value is 0: lambda goes back to the formula, N ends the
// command; no refusal is said and nothing is written.
TEST_F(McKaleSession, EscapeAtAQuestionThatRefusesZeroLeavesIt) {
  const auto session = sandbox.run(
      "menu 40024\nline 1\nline \\ESCAPE\nline \\ESCAPE\n"
      "menu 40024\nline 1\nline 6\nline NE\nline 29\nline 29\nline 1\nline 2.5\nline \\ESCAPE\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_NE(t.find("prompt:  Enter value for lambda (Mean Free Path) [A]: \nentered: \\ESCAPE\nconsole: \n"
                   "console:      There are three possibilities to implement a mean free path term:\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("of the central atom : \nentered: \\ESCAPE\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("must be above 0"), std::string::npos) << t;
  EXPECT_EQ(t.find("must not be 0"), std::string::npos) << t;
  EXPECT_FALSE(std::filesystem::exists(sandbox.work("NE.REF")));
}

TEST_F(McKaleSession, MissingTablesEndTheCommandAndTheProgramGoesOn) {
  std::filesystem::remove(sandbox.work("SWK400.29"));
  const auto session = sandbox.run(
      // No table for central atom 30.
      "menu 40024\nline 1\nline 6\nline ZN\nline 30\nbox ok\n"
      // Backscatterer 29 lacks its 4.00 Å table.
      "menu 40024\nline 1\nline 6\nline ZN\nline 79\nline 29\nline 1\nbox ok\n"
      // Atomic numbers from 100 have no table name.
      "menu 40024\nline 1\nline 6\nline ZN\nline 79\nline 101\nline 1\nbox ok\n"
      "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  // Each failure stays readable in its box (the console is cleared for
  // the prompt).
  EXPECT_NE(t.find("entered: 30\nbox: VORN error | No file with central atom phase shifts available!!! -> ok\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("box: VORN error | No file SWK400.29 with backscatterer amplitudes and phases available!!! -> ok\n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("box: VORN error | No file SWK250.** with backscatterer amplitudes and phases available!!! -> ok\n"),
            std::string::npos)
      << t;
  EXPECT_FALSE(std::filesystem::exists(sandbox.work("ZN.REF")));
}

TEST_F(McKaleSession, WideTablesAreCutAtTheCapacityAndDescendingOnesRefused) {
  // Zinc tables of 50 rows, k = 2 + 40 i (far beyond 4096 grid steps), or
  // the same rows in descending order.
  const auto write_tables = [&](bool descending) {
    for (const char* name : {"SWK250.30", "SWK400.30"}) {
      std::string text;
      for (int i = 0; i < 50; ++i) {
        const double k = 2.0 + 40.0 * (descending ? 49 - i : i);
        text += std::to_string(k) + " 1.0 " + std::to_string(0.8 - 0.0001 * k) + " 0.5\n";
      }
      write_text_file(sandbox.work(name), text);
    }
  };
  const std::string shell = "line 2.5\nline 4\nline 0.003\nline 0.9\n";
  const std::string zinc = mckale_command("line 1\nline 6\n", "ZN", 30, 30, 1, shell);
  struct Case {
    const char* what;
    bool descending;
    const char* line;
  };
  const Case cases[] = {
      {"wide", false, "console:  A reference holds at most 4096 points: this one ends at k =  159.074 1/A.\n"},
      {"descending", true, "box: VORN error | File SWK250.30 holds k values that do not ascend!!! -> ok\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(sandbox.work("ZN.REF"));
    write_tables(c.descending);
    // The descending tables end the command with their box before the shell is asked.
    const std::string script = c.descending ? mckale_command("line 1\nline 6\n", "ZN", 30, 30, 1, "box ok\n") : zinc;
    const auto session = sandbox.run(script + "close\n");
    ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
    EXPECT_NE(session.transcript.find(c.line), std::string::npos) << session.transcript;
    if (c.descending) {
      EXPECT_FALSE(std::filesystem::exists(sandbox.work("ZN.REF")));
      continue;
    }
    core::ReferenceHeader header;
    std::vector<double> k(4096), chi(4096), amplitude(4096), phase(4096);
    int n = 0;
    const core::FileStatus read = core::read_ref_file(sandbox.work("ZN.REF"), header, {k, chi, amplitude, phase}, n);
    ASSERT_TRUE(read.ok) << read.message;
    EXPECT_EQ(n, 4096);
    EXPECT_NEAR(k[0], 53 * kDk, 1e-6);
    EXPECT_NEAR(k[4095], (53 + 4095) * kDk, 1e-4);
  }
}

// The name typed for the reference is the file written: its blanks inside
// kept, those around it dropped; never another file of the name squeezed.
TEST_F(McKaleSession, ATypedNameKeepsItsBlanks) {
  const std::string shell = "line 2.5\nline 12\nline 0.004\nline 0.9\n";
  const auto session = sandbox.run(mckale_command("line 1\nline 6\n", "  my  cu ", 29, 29, 1, shell) + "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_GT(read_ref(sandbox.work("MY  CU.REF")).points.size(), 0u) << session.transcript;
  EXPECT_FALSE(std::filesystem::exists(sandbox.work("MY CU.REF")));
}

// No at the question about an existing reference asks for the name again
// with the mean free path kept; escape there leaves, Yes replaces it.
TEST_F(McKaleSession, AnExistingReferenceIsReplacedOnlyWhenTheUserProceeds) {
  write_text_file(sandbox.work("OLD.REF"), "old\n");
  const std::string shell = "line 2.5\nline 12\nline 0.004\nline 0.9\n";
  const auto session = sandbox.run(
      "menu 40024\nline 2\nline \\ESCAPE\nline 1\nline 6\nline OLD\nbox no\n"  // the name again
      "line NEW\nline 29\nline 29\nline 1\n" + shell + "line\n" +
      "menu 40024\nline 1\nline 7\nline OLD\nbox cancel\n"
      "menu 40024\nline 9\nline \\ESCAPE\n"
      "menu 40024\nline 1\nline 6\nline \\ESCAPE\n"
      "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string question = "console:  OLD.REF already exists!!\nbox: VORN | Do you want to proceed ? -> ";
  const std::string name_prompt = "prompt:  Enter the name of the .REF file you want to make : \n";
  EXPECT_NE(session.transcript.find(question + "no\n" + name_prompt + "entered: NEW\n"), std::string::npos)
      << session.transcript;
  EXPECT_NE(session.transcript.find(question + "cancel\nprompt: Enter Number: \n"), std::string::npos)
      << session.transcript;
  EXPECT_EQ(read_text_file(sandbox.work("OLD.REF")), "old\n");
  const RefFile made = read_ref(sandbox.work("NEW.REF"));
  ASSERT_GT(made.lines.size(), 16u);
  EXPECT_EQ(made.lines[16], " Constant Mean free path =  6.0 A." + std::string(47, ' '));
  // Escape at the name leaves the command.
  EXPECT_NE(session.transcript.find(name_prompt + "entered: \\ESCAPE\nprompt: Enter Number: \n"), std::string::npos)
      << session.transcript;

  const auto replaced = sandbox.run(mckale_command("line 1\nline 8\n", "OLD\nbox yes", 29, 29, 1, shell) + "close\n");
  ASSERT_EQ(replaced.status, 0) << replaced.transcript << replaced.errors;
  EXPECT_NE(replaced.transcript.find(question + "yes\n"), std::string::npos) << replaced.transcript;
  const RefFile old = read_ref(sandbox.work("OLD.REF"));
  ASSERT_GT(old.lines.size(), 16u);
  EXPECT_EQ(old.lines[16], " Constant Mean free path =  8.0 A." + std::string(47, ' '));
}

TEST_F(McKaleSession, ATableOfExactlyTheCapacityIsNotCut) {
  // Zinc tables from k = 2 to 2 + (4096.5 or 4097.5) grid steps: the
  // reference takes 4096 points of either; only the wider one is cut.
  struct Case { const char* what; double steps; bool cut; };
  const Case cases[] = {{"4096 points", 4096.5, false}, {"4097 points", 4097.5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(transform::mckale_grid(2.0, 2.0 + c.steps * kDk).cut, c.cut);
    for (const char* name : {"SWK250.30", "SWK400.30"}) {
      std::string text;
      for (int i = 0; i < 50; ++i) {
        const double k = 2.0 + c.steps * kDk * i / 49;
        text += std::to_string(k) + " 1.0 " + std::to_string(0.8 - 0.0001 * k) + " 0.5\n";
      }
      write_text_file(sandbox.work(name), text);
    }
    std::filesystem::remove(sandbox.work("ZN.REF"));
    const auto session = sandbox.run(
        mckale_command("line 1\nline 6\n", "ZN", 30, 30, 1, "line 2.5\nline 4\nline 0.003\nline 0.9\n") + "close\n");
    ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
    EXPECT_EQ(session.transcript.find("A reference holds at most 4096 points") != std::string::npos, c.cut)
        << session.transcript;
    EXPECT_EQ(read_ref(sandbox.work("ZN.REF")).points.size(), 4096u);
  }
}

// The report lines the reference writer sends to its channel go to the
// program's own file in the current directory (the sessions start in
// home/), appended to: a fort.2 of the user's there is never touched, a
// link planted at the program's name is not followed, and the reference
// is made each time without a box about that file.
TEST_F(McKaleSession, TheReportLinesNeverTouchTheUsersFilesInTheCurrentDirectory) {
  const std::string home = sandbox.home() + "/";
  const std::string users = "the user's own fort.2\n";
  write_text_file(home + "fort.2", users);
  write_text_file(home + "vorn-channel-2.txt", "an earlier run\n");
  const std::string command =
      mckale_command("line 1\nline 6\n", "CU", 29, 29, 1, "line 2.5\nline 12\nline 0.004\nline 0.9\n");
  const auto session = sandbox.run(command + "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_EQ(session.transcript.find("box:"), std::string::npos) << session.transcript;
  EXPECT_EQ(read_text_file(home + "fort.2"), users);
  const std::string report = read_text_file(home + "vorn-channel-2.txt");
  EXPECT_TRUE(report.starts_with("an earlier run\n")) << report;
  EXPECT_NE(report.find("CU.REF"), std::string::npos) << report;
  EXPECT_NE(report.find("has been created. ***\n"), std::string::npos) << report;
  EXPECT_GT(read_ref(sandbox.work("CU.REF")).points.size(), 0u);

  std::filesystem::remove(home + "vorn-channel-2.txt");
  write_text_file(home + "thesis.txt", "thesis\n");
  std::filesystem::create_symlink(home + "thesis.txt", home + "vorn-channel-2.txt");
  std::filesystem::remove(sandbox.work("CU.REF"));
  const auto linked = sandbox.run(command + "close\n");
  ASSERT_EQ(linked.status, 0) << linked.transcript << linked.errors;
  EXPECT_EQ(linked.transcript.find("box:"), std::string::npos) << linked.transcript;
  EXPECT_EQ(read_text_file(home + "thesis.txt"), "thesis\n");
  EXPECT_TRUE(std::filesystem::is_symlink(home + "vorn-channel-2.txt"));
  EXPECT_GT(read_ref(sandbox.work("CU.REF")).points.size(), 0u);
}

// A current directory the user may not write: the reference is made all
// the same, no box names a file the user never chose. Run as an ordinary
// user (root writes any folder): the sandbox is that user's.
TEST_F(McKaleSession, ACurrentDirectoryThatCannotBeWrittenStillGivesTheReference) {
  const std::string home = sandbox.home() + "/";
  // The child's user may not reach the build tree (a checkout in root's
  // home): it runs a copy in the sandbox.
  sandbox.own_copy_of_program();
  if (::geteuid() == 0) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox.root()))
      ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(sandbox.root().c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(home.c_str(), 0555), 0);
  VornSandbox::Result session;
  EXPECT_TRUE(in_child(
      [&] {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
          return false;
        session = sandbox.run(mckale_command("line 1\nline 6\n", "CU", 29, 29, 1,
                                             "line 2.5\nline 12\nline 0.004\nline 0.9\n") +
                              "close\n");
        EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
        EXPECT_EQ(session.transcript.find("box:"), std::string::npos) << session.transcript;
        return true;
      },
      25));
  ::chmod(home.c_str(), 0755);
  EXPECT_FALSE(std::filesystem::exists(home + "vorn-channel-2.txt"));
  EXPECT_GT(read_ref(sandbox.work("CU.REF")).points.size(), 0u);
}

// The reference is never written over a table it is made of: its name,
// asked before the tables are known, is checked once they are, and a
// name that links to one of them ends the command writing nothing.
TEST_F(McKaleSession, AReferenceOntoItsTableIsRefused) {
  std::filesystem::create_symlink("SWK400.29", sandbox.work("TAB.REF"));
  const std::string table = read_text_file(sandbox.work("SWK400.29"));
  const auto session = sandbox.run("menu 40024\nline 1\nline 6\nline TAB\nbox yes\nline 29\nline 29\nline 1\nbox ok\n"
                                   "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_NE(session.transcript.find("box: VORN error | TAB.REF is a McKale table of this reference (one file through "
                                    "a link): no reference made!!! -> ok\n"),
            std::string::npos)
      << session.transcript;
  EXPECT_EQ(read_text_file(sandbox.work("SWK400.29")), table);
}

}  // namespace

// The name typed for the reference is written as typed, ".REF" added to
// one without ".": one that would then be longer than the 13 characters
// of a reference, one of another extension, one holding a wildcard and
// RETURN alone are refused, saying why, and asked again. The name of 13
// characters is written and announced on channel 2 under its whole path,
// longer here than 60 characters.
TEST_F(McKaleSession, ATypedNameIsWrittenWholeOrRefusedAndAskedAgain) {
  const std::string home = sandbox.home() + "/";
  const std::string work = sandbox.folder("WORK") + "a_folder_that_makes_the_full_name_longer_than_sixty/";
  std::filesystem::create_directories(work);
  for (const char* name : {"SWK250.29", "SWK400.29"}) std::filesystem::copy_file(sandbox.work(name), work + name);
  core::DirectoryEntries entries;
  entries.DATDIR = sandbox.folder("DATA");
  entries.HLPDIR = sandbox.program_dir();
  entries.REFDIR = sandbox.folder("REF");
  entries.WRKDIR = work;
  write_text_file(sandbox.config_path(), core::format_directories_group(entries));
  const auto session = sandbox.run(
      "menu 40024\nline 1\nline 6\n"
      "line ABCDEFGHIJ\nline ABCDEFGHIJ.REF\nline CU.DAT\nline CU*\nline CU?\nline\nline ABCDEFGHI\n"
      "line 29\nline 29\nline 1\nline 2.5\nline 12\nline 0.004\nline 0.9\nline\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string prompt = "prompt:  Enter the name of the .REF file you want to make : \n";
  const std::string too_long = "console:  The file name ABCDEFGHIJ.REF is too long: names can not exceed 13 characters.\n";
  EXPECT_NE(session.transcript.find("entered: ABCDEFGHIJ\n" + too_long + prompt + "entered: ABCDEFGHIJ.REF\n" + too_long +
                                    prompt + "entered: CU.DAT\n"
                                    "console:  Files with extension .DAT cannot be used here.\n" +
                                    prompt + "entered: CU*\nconsole:  The file name CU*.REF holds * or ?.\n" + prompt +
                                    "entered: CU?\nconsole:  The file name CU?.REF holds * or ?.\n" + prompt +
                                    "entered: \n" + prompt + "entered: ABCDEFGHI\n"),
            std::string::npos)
      << session.transcript;
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(work))
    if (entry.path().extension() != ".29") written.push_back(entry.path().filename().string());
  EXPECT_EQ(written, std::vector<std::string>{"ABCDEFGHI.REF"});
  const RefFile made = read_ref(work + "ABCDEFGHI.REF");
  ASSERT_FALSE(made.lines.empty());
  EXPECT_EQ(made.lines[0], " ABCDEFGHI.REF     %Source file.");
  EXPECT_GT(made.points.size(), 0u);
  ASSERT_GT((work + "ABCDEFGHI.REF").size(), 60u);
  EXPECT_NE(read_text_file(home + "vorn-channel-2.txt")
                .find("*** File " + work + "ABCDEFGHI.REF  has been created. ***\n"),
            std::string::npos)
      << read_text_file(home + "vorn-channel-2.txt");
}

// The reference is written under its name up to the first "." and "REF":
// a name of two dots would be written as another file, unasked, and is
// refused by all it holds after its first ".".
TEST_F(McKaleSession, ATypedNameOfTwoDotsIsRefused) {
  const auto session = sandbox.run(mckale_command("line 1\nline 6\n", "CU.K2.REF\nline CU.K2\nline K2", 29, 29, 1,
                                                  "line 2.5\nline 12\nline 0.004\nline 0.9\n") +
                                   "close\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string prompt = "prompt:  Enter the name of the .REF file you want to make : \n";
  EXPECT_NE(session.transcript.find("entered: CU.K2.REF\nconsole:  Files with extension .K2.REF cannot be used here.\n" +
                                    prompt + "entered: CU.K2\nconsole:  Files with extension .K2 cannot be used here.\n" +
                                    prompt + "entered: K2\n"),
            std::string::npos)
      << session.transcript;
  EXPECT_FALSE(std::filesystem::exists(sandbox.work("CU.REF")));
  EXPECT_FALSE(read_ref(sandbox.work("K2.REF")).points.empty());
}
