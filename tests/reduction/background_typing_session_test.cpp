// The Background dialog takes an SM typed and followed straight by Ready.
#include <gtest/gtest.h>

#include "reduction/reduction_session.h"

namespace {

// Runs the same steps in two sandboxes: one types 5 into field 2003 and presses button 1035
// straight after, the other sets the field directly, and every saved array must then match.
TEST(BackgroundTyping, SmTypedThenReadyIsTheSmOfTheSavedBackground) {
  const std::string steps = command(40016, "CU.INI") + "key 13\nline 0\nline\n" + command(40017, "CU.INI") +
                            "key 13\nline 0\nline\n" + command(40019, "CU.INI");
  ReductionSandbox typed(kCopperFoil), left(kCopperFoil);
  const auto session = typed.run(steps + "type 2003 5\nbutton 1035\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  ASSERT_EQ(left.run(steps + "field 2003 5\nbutton 1035\n").status, 0);
  // The journal writes SM with four decimals, so the typed 5 shows as 5.0000.
  EXPECT_NE(typed.bytes("CU.JOU").find("\n   SM=5.0000   WE=0.075   DC(PRELIM)="), std::string::npos)
      << typed.bytes("CU.JOU");
  const StoredMeasurement saved = typed.load(), expected = left.load();
  // rpar[13] holds the SM the saved background was computed with.
  EXPECT_EQ(saved.rpar[13], 5.0f);
  EXPECT_EQ(saved.rpar, expected.rpar);
  EXPECT_EQ(saved.ipar, expected.ipar);
  EXPECT_EQ(saved.signal1, expected.signal1);
  EXPECT_EQ(saved.signal2, expected.signal2) << "the background at SM 5";
  EXPECT_EQ(saved.signal3, expected.signal3);
}

}  // namespace
