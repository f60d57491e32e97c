/*
 * Checks that core::RNGCHK returns true only when both requested ends lie within the data's first
 * and last points, equal ends counting as inside, and that it prints one console line for each end
 * outside, in order KMIN then KMAX.
 */
#include "core/console/rngchk.h"

#include <gtest/gtest.h>

#include "support/fake_console.h"

namespace {

TEST(Rngchk, WarnsForEachEndOutsideTheData) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* what;
    double lo, hi;
    bool inside;
    Lines lines;
  };
  // Data from 2 to 14.
  const Case cases[] = {
      {"inside", 3.0, 12.0, true, {}},
      {"equal ends are inside", 2.0, 14.0, true, {}},
      {"below the first point", 1.5, 12.0, false, {"KMIN (1.5000) less than K(1) (2.0000) !!!"}},
      {"beyond the last point", 3.0, 14.25, false, {"KMAX (14.2500) larger than K(N) (14.0000) !!!"}},
      {"both ends out",
       1.0,
       15.0,
       false,
       {"KMIN (1.0000) less than K(1) (2.0000) !!!", "KMAX (15.0000) larger than K(N) (14.0000) !!!"}},
      {"whole range above",
       15.0,
       16.0,
       false,
       {"KMIN (15.0000) larger than K(N) (14.0000) !!!", "KMAX (16.0000) larger than K(N) (14.0000) !!!"}},
      {"whole range below", -1.0, 1.0, false,
       {"KMIN (-1.0000) less than K(1) (2.0000) !!!", "KMAX (1.0000) less than K(1) (2.0000) !!!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh FakeConsole for each case, so only that case's lines are compared.
    FakeConsole console;
    // The names go in padded with blanks yet appear bare in the lines; an end above the data is
    // reported against K(N) even when it is KMIN.
    EXPECT_EQ(core::RNGCHK(c.lo, c.hi, 2.0, 14.0, " KMIN  ", "KMAX", "K(1)  ", "  K(N)"), c.inside);
    EXPECT_EQ(console.lines, c.lines);
  }
}

}  // namespace
