/*
 * Checks the single- and double-precision machine-constant lookups. Index 1 gives the smallest
 * normal number, 2 the largest finite one, 3 and 4 the powers 2^-53 and 2^-52 (2^-24 and 2^-23 in
 * single precision), and 5 gives log10(2). Any other index prints one line and ends the program.
 */
#include "numeric/d1mach.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/captured_console.h"

namespace {

TEST(D1mach, GivesTheIeeeConstantsExactly) {
  EXPECT_EQ(numeric::D1MACH(1), std::ldexp(1.0, -1022));
  EXPECT_EQ(numeric::D1MACH(2), std::ldexp(2.0 - std::ldexp(1.0, -52), 1023));
  EXPECT_EQ(numeric::D1MACH(3), std::ldexp(1.0, -53));
  EXPECT_EQ(numeric::D1MACH(4), std::ldexp(1.0, -52));
  EXPECT_DOUBLE_EQ(numeric::D1MACH(5), std::log10(2.0));
  EXPECT_EQ(numeric::R1MACH(1), std::ldexp(1.0f, -126));
  EXPECT_EQ(numeric::R1MACH(2), std::ldexp(2.0f - std::ldexp(1.0f, -23), 127));
  EXPECT_EQ(numeric::R1MACH(3), std::ldexp(1.0f, -24));
  EXPECT_EQ(numeric::R1MACH(4), std::ldexp(1.0f, -23));
  EXPECT_FLOAT_EQ(numeric::R1MACH(5), std::log10(2.0f));
}

// Every bad index, whether 0, 6 or negative, prints exactly one stdout line quoting the index and
// then throws FatalExit.
TEST(D1mach, IndexOutOfRangeEndsTheProgramAfterItsLine) {
  struct Case { const char* what; void (*call)(); const char* line; };
  const Case cases[] = {
      {"D1MACH(0)", [] { numeric::D1MACH(0); }, " D1MACH(I): I = 0 is out of bounds."},
      {"D1MACH(6)", [] { numeric::D1MACH(6); }, " D1MACH(I): I = 6 is out of bounds."},
      {"R1MACH(-1)", [] { numeric::R1MACH(-1); }, " R1MACH(I): I = -1 is out of bounds."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole console;
    EXPECT_THROW(c.call(), FatalExit);
    ASSERT_EQ(console.stdout_lines.size(), 1u);
    EXPECT_EQ(console.stdout_lines[0], c.line);
  }
}

}  // namespace
