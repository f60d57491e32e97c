// The console field editors: GETCMD, FMTPAR, WARNMS and CONFRM.
#include "fit/model/confrm.h"
#include "fit/model/fmtpar.h"
#include "fit/model/getcmd.h"
#include "fit/model/warnms.h"

#include <gtest/gtest.h>

#include "core/chooser_session.h"
#include "support/fake_console.h"

namespace {

// Eight keywords in fields of six characters, matching the 8, 6, 6 passed to GETCMD.
constexpr const char* kCompareKeys = "ADD   EDIT  DELETEUNDO  CROSS STDEV FTEST READY ";

TEST(Getcmd, TakesTheFirstKeywordThatBeginsWithTheWord) {
  struct Case { const char* answer; int command, number; bool unknown; };
  // A word selects the first keyword it begins, so "d" gives DELETE and "FT" gives FTEST. Text
  // that is no prefix of any keyword, such as "F-TEST" or "DELETES", is unknown. A number that
  // does not parse, as in "EDIT x7", leaves number at 0. Empty and backslash answers give command
  // 0 with no message.
  const Case cases[] = {
      {"FT", 7, 0, false},
      {"F-TEST", 0, 0, true},
      {"UNDO DELETE", 4, 0, false},
      {"edit 3", 2, 3, false},
      {"d", 3, 0, false},
      {"R", 8, 0, false},
      {"  add   12 ", 1, 12, false},
      {"EDIT x7", 2, 0, false},
      {"DELETES", 0, 0, true},
      {"PLOT", 0, 0, true},
      {"", 0, 0, false},
      {"\\ESCAPE", 0, 0, false},
      {"\\help", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    FakeConsole console;
    console.type(c.answer);
    // An unknown command shows an error and waits for Return, so the fake console must supply one.
    if (c.unknown) console.press_return();
    const fit::Command got = fit::GETCMD(kCompareKeys, 8, 6, 6);
    EXPECT_EQ(got.command, c.command);
    EXPECT_EQ(got.number, c.number);
    EXPECT_EQ(console.text(), c.unknown ? "Error:\nUnknown command.\n" : "");
    if (c.unknown) {
      EXPECT_EQ(console.prompts.back(), "Press <RETURN> to continue... ");
    }
  }
}

TEST(Fmtpar, RightAlignsTheNumberAndStarsAFreeParameter) {
  struct Case { double value; int width, decimals, free_flag; const char* field; int status; };
  // The number is written right-aligned in width minus one characters, and the last character is a
  // star if the parameter is free or a blank if not. The field is then padded to 64 characters.
  // Widths of 1 and 22 give status -1 and leave the field as it was.
  const Case cases[] = {
      {1.5, 8, 2, 1, "   1.50*", 0},
      {1.5, 8, 2, 0, "   1.50 ", 0},
      {-0.0035, 11, 5, 1, "  -0.00350*", 0},
      {0.25, 5, 3, 0, ".250 ", 0},         // four characters: the leading 0 goes
      {12345.0, 8, 2, 1, "********", 0},   // the F form's asterisks, then the star
      {1.0, 1, 0, 0, "unchanged", -1},
      {1.0, 22, 2, 0, "unchanged", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string field = "unchanged";
    // Starting at 9 shows that FMTPAR writes the status in every case.
    int status = 9;
    fit::FMTPAR(c.value, field, c.width, c.decimals, c.free_flag, status);
    EXPECT_EQ(status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(field, std::string(c.field) + std::string(64 - std::string(c.field).size(), ' '));
    } else {
      EXPECT_EQ(field, "unchanged");
    }
  }
}

TEST(Warnms, ShowsTheErrorAndWaitsForReturn) {
  FakeConsole console;
  console.press_return();
  fit::WARNMS("Combination A is empty.");
  EXPECT_EQ(console.text(), "Error:\nCombination A is empty.\n");
  EXPECT_EQ(console.prompts, std::vector<std::string>{"Press <RETURN> to continue... "});
}

TEST(Confrm, ReturnsZeroForYesOneForNoAndAsksAgainAfterCancel) {
  struct Case { const char* boxes; int answer; int questions; };
  // Yes and default both give 0 and no gives 1. A cancel asks the same question again, so two
  // cancels and a no make three boxes.
  const Case cases[] = {
      {"box yes\n", 0, 1},
      {"box no\n", 1, 1},
      {"box default\n", 0, 1},
      {"box cancel\nbox cancel\nbox no\n", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxes);
    FakeConsole console;
    ChooserSession session(c.boxes);
    EXPECT_EQ(fit::CONFRM("Shell 4 is used twice."), c.answer);
    EXPECT_EQ(console.text(), "Warning:\nShell 4 is used twice.\n");
    const std::vector<std::string> boxes = session.boxes();
    ASSERT_EQ(static_cast<int>(boxes.size()), c.questions);
    EXPECT_TRUE(boxes[0].starts_with("box: VORN | Is this really correct ? -> "));
  }
}

}  // namespace
