/*
 * Checks the text-to-number readers on a table of fields. Status 0 comes with the parsed value,
 * -99 marks text that is not a number, and -98 marks an incomplete or out-of-range exponent. On
 * either failure the output keeps its earlier value of -7. STRREA is the single-precision form and
 * STRINT the 32-bit integer form.
 */
#include "core/console/strdbl.h"

#include <gtest/gtest.h>

namespace {

TEST(Strdbl, ReadsFixedPointFieldsAndReportsBadText) {
  struct Case { const char* text; int status; double value; };
  const Case cases[] = {
      {"1.5E3", 0, 1500},
      {"  -.5d-1 ", 0, -0.05},
      {"1 2", 0, 12},          // blanks are ignored
      {"1.2,3", 0, 1.2},       // a comma ends the number
      {"1.5+3", 0, 1500},      // signed exponent without its letter
      {"", 0, 0},
      {"   ", 0, 0},
      {"+", 0, 0},
      {"1.2.3", -99, -7},
      {"12abc", -99, -7},
      {"1e5d", -99, -7},
      {"1e", -98, -7},
      {"1-", -98, -7},
      {"1e999", -98, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both outputs are seeded with values no case produces, so each case shows whether they were
    // written or left alone.
    double value = -7;
    int status = 5;
    core::STRDBL(c.text, value, status);
    EXPECT_EQ(status, c.status);
    EXPECT_DOUBLE_EQ(value, c.value);
  }
}

TEST(Strdbl, SingleAndIntegerForms) {
  float single = -7;
  int status = 5;
  core::STRREA("0.1", single, status);
  EXPECT_EQ(status, 0);
  // An exact match is expected because reading "0.1" must give the nearest float, the same value
  // as the literal 0.1f.
  EXPECT_EQ(single, 0.1f);
  core::STRREA("x", single, status);
  EXPECT_EQ(status, -99);
  EXPECT_EQ(single, 0.1f) << "unchanged on failure";

  struct Case { const char* text; int status; std::int32_t value; };
  // The cases show STRINT truncating toward zero. It reports status 1 when the dropped fraction is
  // large (2.5 gives 2, -3.95 gives -3) and 0 when it is small (2.05, -3.05). The value 1e10 is
  // beyond the 32-bit range, so it fails with -98 and leaves -7.
  const Case cases[] = {
      {"2.05", 0, 2}, {"2.5", 1, 2}, {"-3.95", 1, -3}, {"-3.05", 0, -3}, {"7", 0, 7}, {"1e10", -98, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::int32_t value = -7;
    core::STRINT(c.text, value, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(value, c.value);
  }
}

}  // namespace
