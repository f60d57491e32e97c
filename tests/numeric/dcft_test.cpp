/*
 * Tests a multi-dimensional complex FFT against numpy output, along with its sine-table protocol,
 * the round trip, its error reports and exit status, and a modulus helper. DCFT takes interleaved
 * data, one mode letter per dimension ("A" analysis, "S" or "s" synthesis), a power-of-two
 * exponent per dimension, the dimension count, a state and a sine table. State −1 only builds the
 * table. State 0 builds it and then transforms. After either, the state holds the exponent the
 * table serves, and a valid table is reused untouched.
 */
#include "numeric/dcft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/report.h"
#include "support/captured_console.h"

namespace {

// numpy's FFT is accurate to a few ulps; ours sums through a sine table
// built by angle halving, so allow 1e-13 of the largest output value.
constexpr double kRelativeTolerance = 1e-13;

// The input of every reference case (see fixtures/make_dcft.py).
std::vector<double> case_input(std::size_t complex_count) {
  // (7919 j + 13) mod 1009, divided by 1009, lies in [0, 1); minus 0.5 this gives [−0.5, 0.5). The
  // imaginary parts use the second formula the same way.
  std::vector<double> a(2 * complex_count);
  for (std::size_t j = 0; j < complex_count; ++j) {
    a[2 * j] = static_cast<double>((7919 * j + 13) % 1009) / 1009.0 - 0.5;
    a[2 * j + 1] = static_cast<double>((104729 * j + 7) % 997) / 997.0 - 0.5;
  }
  return a;
}

struct ReferenceCase {
  std::string mode;
  std::vector<int> exponents;
  std::vector<double> expected;
};

// A line starting with "case" opens a case with a word, the mode, nd and nd exponents. Every other
// line is one re/im pair appended to the latest case.
std::vector<ReferenceCase> read_reference() {
  std::ifstream in(VORN_FIXTURES_DIR "/dcft_reference.txt");
  std::vector<ReferenceCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    if (line.starts_with("case")) {
      std::string word;
      int nd = 0;
      ReferenceCase c;
      fields >> word >> c.mode >> nd;
      c.exponents.resize(nd);
      for (int& e : c.exponents) fields >> e;
      cases.push_back(c);
    } else {
      double re = 0, im = 0;
      fields >> re >> im;
      cases.back().expected.push_back(re);
      cases.back().expected.push_back(im);
    }
  }
  return cases;
}

TEST(Dcft, MatchesNumpyInOneToSixDimensions) {
  const std::vector<ReferenceCase> cases = read_reference();
  ASSERT_FALSE(cases.empty());
  for (const ReferenceCase& c : cases) {
    std::string what = c.mode;
    // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
    for (int e : c.exponents) what.append(" ").append(std::to_string(e));
    SCOPED_TRACE(what);
    // The expected values are interleaved pairs, so half their count is the number of complex
    // points.
    std::vector<double> a = case_input(c.expected.size() / 2);
    // A table valid for nothing yet: the call builds it and transforms.
    int table_exponent = 0;
    std::vector<double> sine_table(1024);
    numeric::DCFT(a, c.mode, c.exponents, static_cast<int>(c.exponents.size()), table_exponent,
                  sine_table);
    // After the call, the state equals the largest exponent, the size the table was built for.
    EXPECT_EQ(table_exponent, *std::max_element(c.exponents.begin(), c.exponents.end()));
    // largest starts at 1, so a case with tiny outputs still allows an absolute error of 1e-13.
    double largest = 1.0, worst = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      largest = std::max(largest, std::fabs(c.expected[i]));
      worst = std::max(worst, std::fabs(a[i] - c.expected[i]));
    }
    EXPECT_LE(worst, kRelativeTolerance * largest);
  }
}

TEST(Dcft, StartUpCallBuildsTheTableOnlyAndLaterCallsKeepIt) {
  std::vector<std::complex<double>> cfft(4096, {0.25, -0.5});
  const std::vector<std::complex<double>> untouched = cfft;
  std::vector<double> sintab(1023, -9.0);
  int state = -1;
  const std::array exponent = {12};
  numeric::DCFT(cfft, "A", exponent, 1, state, sintab);
  EXPECT_EQ(state, 12);
  EXPECT_EQ(cfft, untouched);
  // For exponent 12 the table holds sin(πk/2048) for k = 1..1023, a quarter wave of 4096 points
  // without its end values.
  for (int k = 1; k <= 1023; ++k) {
    EXPECT_NEAR(sintab[k - 1], std::sin(std::numbers::pi * k / 2048.0), 4e-16) << "k = " << k;
  }
  // Entry 511 is k = 512, sin(π/4). It must equal √0.5 exactly.
  EXPECT_EQ(sintab[511], std::sqrt(0.5));

  // Valid for 12 already: a transform must not rebuild it, so a marked
  // table stays marked.
  std::vector<double> marked = sintab;
  marked[0] = 42.0;
  const std::vector<double> before = marked;
  numeric::DCFT(cfft, "S", exponent, 1, state, marked);
  EXPECT_EQ(marked, before);
  EXPECT_EQ(state, 12);
  // Synthesis applies no 1/N factor, so bin 0 of a constant 4096-point input is 4096 × (0.25,
  // −0.5).
  EXPECT_EQ(cfft[0], std::complex<double>(0.25 * 4096, -0.5 * 4096)) << "synthesis of a constant";
}

// An analysis followed by a synthesis restores the input to within 1e-14. Since synthesis does not
// scale, analysis must carry the 1/N.
TEST(Dcft, SynthesisUndoesAnalysis) {
  const std::vector<double> original = case_input(4096);
  std::vector<double> a = original;
  std::vector<double> sintab(1023);
  int state = -1;
  const std::array exponent = {12};
  numeric::DCFT(a, "A", exponent, 1, state, sintab);  // set-up only
  numeric::DCFT(a, "A", exponent, 1, state, sintab);
  numeric::DCFT(a, "s", exponent, 1, state, sintab);
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], original[i], 1e-14) << i;
}

TEST(Dcft, BadArgumentsEndTheProgramWithTheirReport) {
  struct Case {
    const char* what;
    std::string mode;
    std::vector<int> exponents;
    int nd;
    std::vector<std::string> lines;
  };
  // Each report is framed by lines of 72 '$'. The first frame line is led by "0", the last by a
  // space, and a blank line follows.
  const std::string opening = "0" + std::string(72, '$');
  const std::string closing = " " + std::string(72, '$');
  // ND must be 1 to 6, each exponent 0 to 20, and each mode letter known. The report gives the
  // error number, the rule and the bad value; for a bad letter it also gives the letter's 1-based
  // position K.
  const Case cases[] = {
      {"no dimension", "A", {3}, 0,
       {opening, " SUBPROGRAM DCFT REPORTS ERROR NO.    1", " BAD ND", "   ND =     0", closing, " "}},
      {"seven dimensions", "AAAAAAA", {1, 1, 1, 1, 1, 1, 1}, 7,
       {opening, " SUBPROGRAM DCFT REPORTS ERROR NO.    1", " BAD ND", "   ND =     7", closing, " "}},
      {"exponent 21", "AA", {2, 21}, 2,
       {opening, " SUBPROGRAM DCFT REPORTS ERROR NO.    2", " Need 0 .le. M(K) .le. 20",
        "   M(K) =    21", closing, " "}},
      {"negative exponent", "A", {-1}, 1,
       {opening, " SUBPROGRAM DCFT REPORTS ERROR NO.    2", " Need 0 .le. M(K) .le. 20",
        "   M(K) =    -1", closing, " "}},
      {"unknown mode", "Ax", {1, 1}, 2,
       {opening, " SUBPROGRAM DCFT REPORTS ERROR NO.    3", " MODE(K:K) = x",
        "   for K = =     2", closing, " "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> a(64, 1.0);
    std::vector<double> table(8);
    int state = -1;
    CapturedConsole console;
    EXPECT_THROW(numeric::DCFT(a, c.mode, c.exponents, c.nd, state, table), FatalExit);
    EXPECT_EQ(console.stdout_lines, c.lines);
    EXPECT_EQ(state, -1) << "nothing is set up after a bad argument";
  }
}

TEST(DcftDeathTest, BadModeLeavesWithTheControlledExitStatus) {
  // The reporter is put back to its default, so the bad mode ends the process with status 2
  // instead of throwing.
  numeric::reset_reporter();
  std::vector<double> a(4), table(1);
  int state = -1;
  const std::array exponent = {1};
  EXPECT_EXIT(numeric::DCFT(a, "Q", exponent, 1, state, table), testing::ExitedWithCode(2), "");
}

}  // namespace

// For (3, −4) the modulus is 5 and for zero it is 0. For two values of half the largest double,
// squaring would overflow, but the modulus must still be big·√2.
TEST(Dcft, ModulusAvoidsOverflowAndIsZeroAtZero) {
  EXPECT_EQ(numeric::transform_modulus({0.0, 0.0}), 0.0);
  EXPECT_DOUBLE_EQ(numeric::transform_modulus({3.0, -4.0}), 5.0);
  const double big = std::numeric_limits<double>::max() / 2;
  EXPECT_DOUBLE_EQ(numeric::transform_modulus({big, big}), big * std::sqrt(2.0));
}

