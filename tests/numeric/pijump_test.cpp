// Phase branch next to the previous point's phase.
#include <gtest/gtest.h>

#include <numbers>

#include "numeric/pijump.h"

namespace {

TEST(Pijump, MovesThePhaseByWholeTurnsTowardThePreviousOne) {
  const double two_pi = 2.0 * std::numbers::pi;
  const double previous = 1.25;
  struct Case { const char* what; double step, moved_step; };
  const Case cases[] = {
      {"less than pi: unchanged", 0.3, 0.3},
      {"just under pi: unchanged", 3.1, 3.1},
      {"five up", 5.0, 5.0 - two_pi},
      {"five down", -5.0, -5.0 + two_pi},
      {"two turns", 13.0, 13.0 - 2 * two_pi},
      // Near half a turn both branches are within 0.01 of the nearest:
      // the later candidate (d - 2 pi n) wins.
      {"just over pi", std::numbers::pi + 0.004, std::numbers::pi + 0.004 - two_pi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(numeric::PIJUMP(previous + c.step, previous), previous + c.moved_step, 1e-12);
  }
}

}  // namespace
