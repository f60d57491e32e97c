/*
 * Tests the error-report writer: a report opens with a line of dollar signs, names the subprogram
 * and error number, adds message and value lines, and ends with a closing dollar line and a blank
 * line. Each call's last argument is a flag: ',' keeps the report open for more lines, '.' closes
 * it. The level passed to the opening call decides the outcome. Below two the report is written
 * and control returns, two ends the program after the closing lines, and below minus one nothing
 * of the report is written.
 */
#include "numeric/ermsg.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "numeric/report.h"
#include "support/captured_console.h"

namespace {

const std::string kOpening = "0" + std::string(72, '$');
const std::string kClosing = " " + std::string(72, '$');

TEST(Ermsg, ReportBelowLevelTwoIsWrittenWholeAndReturns) {
  CapturedConsole console;
  numeric::ERMSG("DHFTI", 1, 0, "Bad argument values.  Require M .ge. 1, N .ge. 0,", ',');
  numeric::ERMOR("and KB .ge. 0", ',');
  // The integer field is five characters wide, so 0 is right-aligned and the six characters of
  // -12345 do not fit, which gives five asterisks.
  numeric::IERV1("M", 0, ',');
  numeric::IERV1("N", -12345, ',');
  numeric::DERV1("TAU", 0.1, ',');
  numeric::SERV1("X", -7.0f, '.');
  // The closing dollar line and the blank line appear only after the '.' of the last value call.
  const std::vector<std::string> expected = {
      kOpening,
      " SUBPROGRAM DHFTI REPORTS ERROR NO.    1",
      " Bad argument values.  Require M .ge. 1, N .ge. 0,",
      " and KB .ge. 0",
      "   M =     0",
      "   N = *****",
      "   TAU =  0.100000000000000006    ",
      "   X =    -7.000000    ",
      kClosing,
      " ",
  };
  EXPECT_EQ(console.stdout_lines, expected);
  // Reports go to standard output only, never to the console channel.
  EXPECT_TRUE(console.console_lines.empty());
}

TEST(Ermsg, ShortcutsOpenTheReportAndAddOneValue) {
  struct Case {
    const char* what;
    void (*report)();
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"integer", [] { numeric::IERM1("DSYMQL", -1, 0, "Require N > 0.", "N", 0, '.'); },
       {kOpening, " SUBPROGRAM DSYMQL REPORTS ERROR NO.   -1", " Require N > 0.", "   N =     0",
        kClosing, " "}},
      {"double", [] { numeric::DERM1("DX", 12345, 1, "msg", "V", 1e-5, '.'); },
       {kOpening, " SUBPROGRAM DX REPORTS ERROR NO. ****", " msg",
        "   V =  0.100000000000000008E-04", kClosing, " "}},
      {"single", [] { numeric::SERM1("SX", 3, -1, "msg", "V", 0.1f, '.'); },
       {kOpening, " SUBPROGRAM SX REPORTS ERROR NO.    3", " msg", "   V =    0.1000000    ",
        kClosing, " "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole console;
    c.report();
    EXPECT_EQ(console.stdout_lines, c.lines);
  }
}

TEST(Ermsg, LevelTwoEndsTheProgramAfterTheClosingLines) {
  CapturedConsole console;
  numeric::IERM1("DCFT", 1, 2, "BAD ND", "ND", 7, ',');
  // Four lines are written so far: opening, heading, message and value, with no closing yet.
  EXPECT_EQ(console.stdout_lines.size(), 4u) << "a ',' flag must not close the report";
  // Under the captured console the end of the program surfaces as a FatalExit exception, thrown
  // only once the '.' has written the closing lines.
  EXPECT_THROW(numeric::ERMOR("last line", '.'), FatalExit);
  const std::vector<std::string> expected = {
      kOpening,  " SUBPROGRAM DCFT REPORTS ERROR NO.    1", " BAD ND", "   ND =     7",
      " last line", kClosing, " "};
  EXPECT_EQ(console.stdout_lines, expected);
}

TEST(ErmsgDeathTest, LevelTwoLeavesWithTheControlledExitStatus) {
  // There is no captured console here, so the level-two report really ends the process, and its
  // exit status must be 2.
  numeric::reset_reporter();
  EXPECT_EXIT(numeric::IERM1("DCFT", 1, 2, "BAD ND", "ND", 7, '.'),
              testing::ExitedWithCode(2), "");
}

TEST(Ermsg, LevelBelowMinusOneWritesNothingNotEvenItsValues) {
  CapturedConsole console;
  numeric::ERMSG("DHFTI", 1, -2, "hidden", ',');
  numeric::IERV1("M", 0, ',');
  numeric::DERV1("X", 1.0, ',');
  numeric::ERMOR("hidden too", '.');
  // A shortcut call at such a level is silent as well.
  numeric::DERM1("DHFTI", 2, -5, "hidden", "X", 1.0, '.');
  EXPECT_TRUE(console.stdout_lines.empty());
  // The next report starts afresh.
  numeric::ERMSG("DGEI", 1, 0, "A diagonal element is zero", '.');
  EXPECT_EQ(console.stdout_lines.size(), 5u);
}

// Value lines against gfortran's own G25.18 and G16.7 (fixture written by
// fixtures/general_format.f90, each value given by its bit pattern). The
// program's G form differs from gfortran's in one place only: zero lies
// outside 0.1 <= |x| < 10^d and is written in the exponent form.
TEST(Ermsg, ValueLinesMatchFortranGeneralFormat) {
  std::ifstream fixture(VORN_FIXTURES_DIR "/general_format.txt");
  ASSERT_TRUE(fixture) << "missing general_format.txt";
  std::string kind, bits, field;
  int checked = 0;
  // Each fixture line holds a kind (D or single), the value's hex bit pattern, then text with the
  // expected field between square brackets.
  while (fixture >> kind >> bits && std::getline(fixture, field)) {
    std::string expected = field.substr(field.find('[') + 1, field.rfind(']') - field.find('[') - 1);
    if (bits.find_first_not_of('0') == std::string::npos)
      expected = kind == "D" ? " 0.000000000000000000E+00" : "   0.0000000E+00";
    CapturedConsole console;
    if (kind == "D") {
      // bit_cast rebuilds the exact value from its bits, so no decimal rounding enters the input.
      numeric::DERV1("V", std::bit_cast<double>(std::stoull(bits, nullptr, 16)), ',');
    } else {
      numeric::SERV1("V", std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(bits, nullptr, 16))), ',');
    }
    ASSERT_EQ(console.stdout_lines.size(), 1u);
    EXPECT_EQ(console.stdout_lines[0], "   V = " + expected) << kind << " " << bits;
    ++checked;
  }
  // An empty or unreadable fixture would otherwise pass without checking anything.
  EXPECT_GT(checked, 0);
}

}  // namespace
