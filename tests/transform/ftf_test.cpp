/*
 * Checks the transform kernels and the texts around them. Forward transforms are compared with
 * blocks read from a reference fixture, and filters with a synthetic single shell. Further tests
 * cover the truncated grid and window indices, phase unwrapping, the inverse at the array edges,
 * FTF's out-of-range report, and the correction texts. Within each case the inverse reads the `ft`
 * that the forward call just left in the shared `TransformBuffers`, so the forward transform must
 * run first.
 */
#include "transform/ftf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "core/console/msglin.h"
#include "plot/corttl.h"
#include "support/captured_console.h"
#include "support/fake_console.h"
#include "transform/dk_cor.h"
#include "transform/ftinv.h"
#include "transform_cases.h"

namespace {

using transform::kGridStep;

// One block of the reference file: its heading words and rows of numbers.
struct ReferenceBlock {
  // Heading words as the test reads them: [0] forward or inverse, [1] weight, [2] kmin, [3] kmax,
  // [4] kind. For a forward block [5] is the largest |FT|; for an inverse block [5] and [6] are
  // rmin and rmax and [7] the largest amplitude.
  std::vector<std::string> heading;
  std::vector<std::vector<double>> rows;
};

// A line starting with forward or inverse opens a new block; every other line is appended as a row
// of the current block.
std::vector<ReferenceBlock> read_reference_blocks() {
  std::ifstream in(std::string(VORN_FIXTURES_DIR) + "/transform_reference.txt");
  std::vector<ReferenceBlock> blocks;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    if (line.starts_with("forward") || line.starts_with("inverse")) {
      blocks.emplace_back();
      for (std::string word; fields >> word;) blocks.back().heading.push_back(word);
      continue;
    }
    std::vector<double> row;
    // Parsing stops at the first field that is not a number, so each row holds only the leading
    // numbers of its line.
    for (double value; fields >> value;) row.push_back(value);
    blocks.back().rows.push_back(row);
  }
  return blocks;
}

TEST(TransformKernels, ForwardEqualsNumpyFftOfTheSplinedGrid) {
  const ChiColumns data = cu10k();
  ASSERT_EQ(data.k.size(), 500u);
  const ReferenceTables ref = feffcu01();
  TransformBuffers b;
  int forward_cases = 0, inverse_cases = 0;
  for (const ReferenceBlock& block : read_reference_blocks()) {
    const int weight = std::stoi(block.heading[1]), kind = std::stoi(block.heading[4]);
    const double kmin = std::stod(block.heading[2]), kmax = std::stod(block.heading[3]);
    SCOPED_TRACE(block.heading[0] + " w=" + block.heading[1] + " k " + block.heading[2] + "-" +
                 block.heading[3] + " kind " + block.heading[4]);
    // Inverse blocks also start with this forward call, because the inverse works on the `b.ft` it
    // writes; `b` is reused across blocks and is overwritten each time.
    const auto report = transform::forward_transform(data.k, data.chi, kmin, kmax, weight, kind,
                                                     ref.splines(), b.work, b.sine_table, b.r, b.ft);
    EXPECT_FALSE(report.outside_data);
    EXPECT_TRUE(report.notes.empty());
    if (block.heading[0] == "forward") {
      ++forward_cases;
      // Agreement to 1e-10 of the largest |FT|: rounding only.
      const double tolerance = 1e-10 * std::stod(block.heading[5]);
      for (const auto& row : block.rows) {
        // Column 0 is a 1-based grid index, so it is shifted to index `b.ft` and `b.r`.
        const int j = static_cast<int>(row[0]) - 1;
        ASSERT_NEAR(b.ft[j].real(), row[1], tolerance) << "R = " << b.r[j];
        ASSERT_NEAR(b.ft[j].imag(), row[2], tolerance) << "R = " << b.r[j];
      }
      // Grid point 401 sits at exactly R = 8, which fixes the R axis as the reference laid it out.
      EXPECT_EQ(b.r[400], 8.0);
      continue;
    }
    ++inverse_cases;
    const double rmin = std::stod(block.heading[5]), rmax = std::stod(block.heading[6]);
    std::vector<double> k(4096), chi(4096), amplitude(4096), phase(4096);
    double offset = 0.0;
    const auto inverse = transform::inverse_transform(b.ft, rmin, rmax, weight, kind, ref.splines(), kmin,
                                                      kmax, offset, b.work, b.sine_table, k, chi, amplitude,
                                                      phase);
    // An inverse block has one row per output point, so the point counts must match before rows
    // are compared.
    ASSERT_EQ(inverse.n_points, static_cast<int>(block.rows.size()));
    // 1e-9 of the largest amplitude: the forward transform's rounding
    // passes through the synthesis.
    const double tolerance = 1e-9 * std::stod(block.heading[7]);
    for (std::size_t i = 0; i < block.rows.size(); ++i) {
      ASSERT_NEAR(k[i], block.rows[i][0], 1e-12);
      ASSERT_NEAR(chi[i], block.rows[i][1], tolerance) << "k = " << k[i];
      ASSERT_NEAR(amplitude[i], block.rows[i][2], tolerance) << "k = " << k[i];
    }
  }
  // Counting the blocks makes a fixture that lost or gained blocks fail here rather than pass with
  // fewer checks.
  EXPECT_EQ(forward_cases, 24);
  EXPECT_EQ(inverse_cases, 3);
}

// 0.8 e^(-0.006 k^2) sin(5k + 1 - 0.3k) sampled every 0.05 up to k = 20.
struct SingleShell {
  std::vector<double> k, chi;
  static double amplitude(double k) { return 0.8 * std::exp(-0.006 * k * k); }
  // The slope of 4.7 puts the uncorrected peak at 2.35 Å; removing the reference phase 1 - 0.3k
  // leaves 5k and a peak at 2.5 Å.
  static double phase(double k) { return 5.0 * k + 1.0 - 0.3 * k; }
  SingleShell() {
    for (int i = 0; i <= 400; ++i) {
      k.push_back(0.05 * i);
      chi.push_back(amplitude(k.back()) * std::sin(phase(k.back())));
    }
  }
};

TEST(TransformKernels, FilterGivesBackTheAmplitudeAndPhaseOfOneShell) {
  const SingleShell shell;
  // A reference whose phase is the shell's 1 - 0.3k and amplitude 1.
  ReferenceTables ref;
  // A reference on k 0 to 20 in steps of 0.5, 41 points, that covers the shell's whole range.
  for (int i = 0; i <= 40; ++i) {
    ref.k.push_back(0.5 * i);
    ref.amplitude.push_back(1.0);
    ref.phase.push_back(1.0 - 0.3 * ref.k.back());
  }
  ref.make_splines();
  for (const int kind : {transform::kNoCorrection, transform::kPhaseCorrection}) {
    SCOPED_TRACE(kind);
    TransformBuffers b;
    transform::forward_transform(shell.k, shell.chi, 2.0, 16.0, 2, kind, ref.splines(), b.work,
                                 b.sine_table, b.r, b.ft);
    // The peak of |FT| lies at half the phase's slope: 2.35 Å, or 2.5 Å
    // with the reference phase removed.
    const auto peak = std::max_element(b.ft.begin(), b.ft.end(),
                                       [](auto x, auto y) { return std::abs(x) < std::abs(y); });
    EXPECT_NEAR(b.r[peak - b.ft.begin()], kind == 0 ? 2.35 : 2.5, 0.03);
    std::vector<double> k(4096), chi(4096), amplitude(4096), phase(4096);
    double offset = 0.0;
    const auto report = transform::inverse_transform(b.ft, 1.5, 3.5, 2, kind, ref.splines(), 2.0, 16.0,
                                                     offset, b.work, b.sine_table, k, chi, amplitude, phase);
    int checked = 0;
    for (int i = 0; i < report.n_points; ++i) {
      // Only k from 4 to 14 is checked, well inside the 2-16 window, where the filtered shell
      // follows the true one.
      if (k[i] < 4.0 || k[i] > 14.0) continue;
      ++checked;
      const double expected = SingleShell::amplitude(k[i]);
      ASSERT_NEAR(amplitude[i], expected, 0.08 * expected) << "k = " << k[i];
      // Phases are compared modulo 2π. For a difference of 2π + 0.03, `turns` is about 1.0048 and
      // the residual after removing the whole turn is 0.03 rad, within the 0.06 allowed.
      const double turns = (phase[i] - SingleShell::phase(k[i])) / (2.0 * std::numbers::pi);
      ASSERT_NEAR(2.0 * std::numbers::pi * (turns - std::round(turns)), 0.0, 0.06) << "k = " << k[i];
      // The output chi must be exactly amplitude times sin(phase), so the three arrays describe
      // one signal.
      ASSERT_NEAR(chi[i], amplitude[i] * std::sin(phase[i]), 1e-15);
    }
    EXPECT_GT(checked, 250);
  }
}

TEST(TransformKernels, GridAndWindowIndicesFollowTheTruncatedQuotients) {
  struct Case {
    const char* what;
    double kmin, kmax;
    long first, last;
  };
  // The cases follow one rule: the first point is one past the truncated kmin/dk and the last is
  // the truncated kmax/dk, both clamped to 1..4096. For example, 0.9 dk gives 0 + 1 = 1 and 1.5 dk
  // gives 1, so exactly one point. When 15 dk / dk lands a hair below 15 in floating point, the
  // first point is 15, not 16.
  const Case forward_cases[] = {
      {"k 0-20 fills 521 points", 0.0, 20.0, 1, 521},
      {"kmin = 3 dk excludes point 3", 3 * kGridStep, 10.0, 4, 260},
      {"15 dk / dk rounds below 15", 15 * kGridStep, 10.0, 15, 260},
      {"kmin 0.9 dk, kmax 1.5 dk fills point 1", 0.9 * kGridStep, 1.5 * kGridStep, 1, 1},
      {"kmax below kmin fills nothing", 5.0, 4.0, 131, 104},
      {"beyond the grid: 1..4096", -3.0, 500.0, 1, 4096},
  };
  const ChiColumns data = cu10k();
  for (const Case& c : forward_cases) {
    SCOPED_TRACE(c.what);
    TransformBuffers b;
    const auto report = transform::forward_transform(data.k, data.chi, c.kmin, c.kmax, 0, 0, {}, b.work,
                                                     b.sine_table, b.r, b.ft);
    EXPECT_EQ(report.first_point, c.first);
    EXPECT_EQ(report.last_point, c.last);
    // An empty range must leave the whole transform at zero, not stale values from before.
    if (c.last < c.first) {
      EXPECT_TRUE(std::all_of(b.ft.begin(), b.ft.end(), [](auto v) { return v == 0.0; }));
    }
  }
  const auto window = transform::r_window(1.0, 3.0);
  EXPECT_EQ(window.first, 51);
  EXPECT_EQ(window.last, 152);
  // A value a hair below 1.0 gives the same first window index as 1.0, so the window does not lose
  // a point to rounding.
  EXPECT_EQ(transform::r_window(0.99999999999, 3.0).first, 51);
  const auto out = transform::k_output(3.0, 12.0);
  EXPECT_EQ(out.first_grid_point, 78);
  EXPECT_EQ(out.count, 236);
  // A negative kmin clamps the first output grid point to 0.
  EXPECT_EQ(transform::k_output(-1.0, 1.0).first_grid_point, 0);
}

TEST(TransformKernels, UnwrapsOnlyDropsOfMoreThanNineteenTenthsPi) {
  const double two_pi = 2.0 * std::numbers::pi;
  // 7.8 to 1.7 drops 6.1, more than 1.9π (about 5.97), so 2π is added to that point and every
  // point after it. 7.5 to 1.6 drops 5.9, which is less, so that vector stays as it was.
  std::vector<double> drop = {7.8, 1.7, 2.0}, small = {7.5, 1.6, 9.0};
  transform::unwrap_phase(drop);
  transform::unwrap_phase(small);
  EXPECT_DOUBLE_EQ(drop[1], 1.7 + two_pi);
  EXPECT_DOUBLE_EQ(drop[2], 2.0 + two_pi);
  EXPECT_EQ(small, (std::vector<double>{7.5, 1.6, 9.0}));
}

TEST(TransformKernels, EdgesOfTheInverseStayInsideTheArrays) {
  const SingleShell shell;
  TransformBuffers b;
  transform::forward_transform(shell.k, shell.chi, 0.0, 16.0, 1, 0, {}, b.work, b.sine_table, b.r, b.ft);
  // k from 0: the point k = 0 with weight 1 is a zero value; rmax beyond
  // the 401 points reads nothing past them; the output stops at 10 points.
  std::vector<double> k(10), chi(10), amplitude(10), phase(10);
  double offset = 0.0;
  const auto report = transform::inverse_transform(b.ft, 1.0, 9.0, 1, 0, {}, -0.5, 16.0, offset, b.work,
                                                   b.sine_table, k, chi, amplitude, phase);
  EXPECT_EQ(report.n_points, 10);
  EXPECT_EQ(k[0], 0.0);
  EXPECT_EQ(amplitude[0], 0.0);
  // At k = 0 the amplitude is zero, and the phase reported there is π/2.
  EXPECT_DOUBLE_EQ(phase[0], std::numbers::pi / 2);
  ASSERT_EQ(report.notes.size(), 1u);
  EXPECT_EQ(report.notes[0].kind, transform::TransformNote::kZeroValue);
  EXPECT_EQ(report.notes[0].point, 1);
  EXPECT_GT(offset, 0.0) << "the offset is kept for the next call";
}

// The console of a command: the dialogue layer's lines and the numeric
// reporter's lines in one sequence.
struct CommandConsole {
  // The fake console records text and prompts. The two reporter callbacks send the numeric layer's
  // lines and pauses through MSGLIN and PRSRET, so both layers appear in one transcript in the
  // order they happened.
  FakeConsole console;
  CapturedConsole captured;
  CommandConsole() {
    numeric::reporter().console_line = [](const std::string& line) { core::MSGLIN(line); };
    numeric::reporter().press_return = [](int blank) { core::PRSRET(blank); };
  }
};

TEST(FTF, RangeOutsideTheDataIsReportedAndTransformedAllTheSame) {
  CommandConsole io;
  // The queued RETURN answers the pause that the range error raises.
  io.console.press_return();
  const std::vector<double> k = {2.0, 3.0, 4.0, 5.0}, chi = {1.0, 0.5, -0.5, 0.0};
  std::vector<double> r(401);
  std::vector<std::complex<double>> ft(401);
  int n_r = 0;
  transform::FTF(k, chi, 4, 1.9, 2.1, 0, 0, {}, {}, {}, {}, 0, r, ft, n_r);
  EXPECT_EQ(n_r, 401);
  const std::string expected =
      "***** Error from FTF: k-range outside data range\n"
      "  KMIN  :    1.90000\n"
      "  KMAX  :    2.10000\n"
      "  K(1)  :    2.00000\n"
      "  K(end):    5.00000\n"
      "\n"
      " DCSDER: XINT OUT OF RANGE\n";
  EXPECT_TRUE(io.console.text().starts_with(expected)) << io.console.text();
  EXPECT_EQ(io.console.prompts.at(0), "Press <RETURN> to continue... ");
  // Grid points 50..54 lie in 1.9..2.1; 50, 51 and 52 are below k = 2.
  const std::string text = io.console.text();
  int misses = 0;
  for (std::size_t at = 0; (at = text.find("DCSDER: XINT OUT OF RANGE", at)) != std::string::npos; ++at)
    ++misses;
  EXPECT_EQ(misses, 3);
  // Despite the error, the transform is still computed over the requested range.
  EXPECT_NE(ft[0], 0.0);
}

TEST(CorrectionTexts, DkCorCorttlAndCortxt) {
  {
    CommandConsole io;
    io.console.press_return();
    // DK_COR returns the root of k² plus 0.26246753423 times the second argument. For -2.5 and 0
    // that gives 2.5, since the sign of k does not matter.
    EXPECT_EQ(transform::DK_COR(-2.5, 0.0), 2.5);
    EXPECT_NEAR(transform::DK_COR(3.0, 10.0), std::sqrt(9.0 + 2.6246753423), 1e-15);
    // 4 - 0.26246753423 × 20 = -1.249 is negative, so the error and its pause are written and 0 is
    // returned.
    EXPECT_EQ(transform::DK_COR(2.0, -20.0), 0.0);
    EXPECT_EQ(io.console.text(),
              "*** ERROR from DK_COR\n"
              "    Value to take square root from is:  -1.249\n"
              "    Return value is set to 0!\n");
    EXPECT_EQ(io.console.prompts, std::vector<std::string>{"Press <RETURN> to continue... "});
  }
  struct Case {
    int kind;
    const char* name;
    int width;
    const char* text;
  };
  // Width 0 gives the full text, and smaller widths choose shorter forms. Trailing blanks of the
  // name are dropped, and the extension is cut when the width is limited.
  const Case cases[] = {
      {0, "CU.REF", 0, "uncorrected"},
      {1, "CU.REF       ", 0, "phase corrected by CU.REF"},
      {2, "CU.REF", 0, "phase and amplitude corrected by CU.REF"},
      {1, "CU.REF", 21, "phase corrected by CU"},
      {2, "CU.REF", 21, "p+a corrected by CU"},
      {1, "CU.REF", 20, "p cor. by CU"},
      {2, "CU.REF", 20, "p+a cor. by CU"},
      {1, "CU.REF", 13, "phase cor."},
      {2, "CU.REF", 12, "p+a cor."},
      {1, "CUREF", 25, "phase corrected by"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.name + " " + std::to_string(c.width));
    EXPECT_EQ(plot::CORTXT(c.kind, c.name, c.width), c.text);
  }
  // A fourth argument pads the text with blanks to that length; `706` shows it also cuts a longer
  // text down to it.
  EXPECT_EQ(plot::CORTXT(1, "CUREF", 25, 25), "phase corrected by       ");
  EXPECT_EQ(plot::CORTXT(2, "PTFOIL.REF", 0, 10), "phase and ");
  // CORTTL gives the correction as two title lines, each beginning with 0 and padded with blanks.
  EXPECT_EQ(plot::CORTTL(2, "PTFOIL.REF"),
            (std::vector<std::string>{"0Pha + Amp corr. ", "0by PTFOIL       "}));
}

}  // namespace
