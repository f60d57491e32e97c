// d-spacings of the monochromator crystals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "numeric/caldsp.h"
#include "support/captured_console.h"

namespace {

// Each case is built with a fresh capture, so its boxes are checked on their own.
TEST(Caldsp, GivesTheSpacingOfTheReflectionOrABox) {
  struct Case { const char* what; int crystal, reflection; float d; std::string box; };
  // A cubic cell constant a gives the spacing a/sqrt(h²+k²+l²). For example, Si(111) is
  // 5.43/sqrt(3) and Si(400) is 5.43/4 = 1.3575. Rejected inputs expect 0 and a single box naming
  // the rejected number.
  const Case cases[] = {
      {"Si(111)", 1, 111, 5.43f / std::sqrt(3.0f), ""},
      {"Si(400)", 1, 400, 1.3575f, ""},
      {"Ge(220)", 2, 220, 5.658f / std::sqrt(8.0f), ""},
      {"InSb(111)", 3, 111, 6.478f / std::sqrt(3.0f), ""},
      {"Si(311)", 1, 311, 5.43f / std::sqrt(11.0f), ""},
      {"no fourth crystal", 4, 111, 0.0f, "ERROR from CALDSP, number :     4"},
      {"no crystal 0", 0, 111, 0.0f, "ERROR from CALDSP, number :     0"},
      {"reflection without indices", 1, 0, 0.0f, "ERROR from CALDSP, number :     0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedConsole console;
    EXPECT_FLOAT_EQ(numeric::CALDSP(c.crystal, c.reflection), c.d);
    EXPECT_EQ(console.vorn_error_boxes,
              c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
  }
  // 5.43/sqrt(3) ≈ 3.1350 Å, checked against a fixed decimal as well as the table's formula.
  EXPECT_NEAR(numeric::CALDSP(1, 111), 3.1350f, 5e-5f);
}

}  // namespace
