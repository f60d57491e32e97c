#include "core/choosers/pltsel.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "chooser_session.h"
#include "support/fake_console.h"

namespace {

const std::array<std::string, 3> kNames = {"CU1.INI", "CU2.INI", "CU3.INI"};

TEST(Pltsel, ShowsTheOptionsAndRefusesAnAnswerOutOfRange) {
  FakeConsole console;
  console.type("3").type("1");
  std::array<std::int32_t, 3> flags = {0, 0, 0};
  std::int32_t choice = -1;
  core::PLTSEL(kNames, flags, "MuX", choice);
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(flags, (std::array<std::int32_t, 3>{1, 1, 1}));
  EXPECT_EQ(console.text(),
            "\nOptions:\n\n  0.  Ready with MuX plotting.\n  1.  Plot all files.\n"
            "  2.  Select a number of files.\nYour answer must be in the range 0 .. 2.\n");
  EXPECT_EQ(console.prompts, (std::vector<std::string>{"Enter number: ", "Enter number: "}));
}

TEST(Pltsel, EscapeIsReadyAndChangesNothing) {
  FakeConsole console;
  console.type("\\ESCAPE");
  std::array<std::int32_t, 3> flags = {0, 1, 0};
  std::int32_t choice = -1;
  core::PLTSEL(kNames, flags, "EXAFS", choice);
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(flags, (std::array<std::int32_t, 3>{0, 1, 0}));
}

TEST(Pltsel, SelectionTakesTheTicksOnlyWhenConfirmed) {
  struct Case { const char* what; const char* script; std::array<std::int32_t, 3> flags; };
  const Case cases[] = {
      {"OK", "check 1162 3 1 1\nbutton 1\n", {1, 0, 1}},
      {"Cancel", "check 1162 3 1 1\nbutton 2\n", {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChooserSession session(c.script);
    FakeConsole console;
    console.type("2");
    std::array<std::int32_t, 3> flags = {1, 0, 0};
    std::int32_t choice = -1;
    core::PLTSEL(kNames, flags, "MuX", choice);
    EXPECT_EQ(choice, 2);
    EXPECT_EQ(flags, c.flags);
  }
}

}  // namespace
