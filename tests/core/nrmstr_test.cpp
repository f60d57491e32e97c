#include "core/console/nrmstr.h"

#include <gtest/gtest.h>

namespace {

TEST(Nrmstr, DropsLeadingBlanksAndSqueezesRunsAndTabs) {
  struct Case { const char* what; const char* given; const char* normalised; int length; };
  const Case cases[] = {
      {"blank, 12, two blanks, 34, blank", " 12  34 ", "12 34", 5},
      {"a TAB counts as a blank", "\t12\t 34", "12 34", 5},
      {"empty answer", "", "", 0},
      {"blank answer", "     ", "", 0},
      {"already normal", "AB C", "AB C", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.given;
    text.resize(10, ' ');
    EXPECT_EQ(core::NRMSTR(text), c.length);
    std::string expected = c.normalised;
    expected.resize(10, ' ');
    EXPECT_EQ(text, expected);  // keeps its size, blank-filled
  }
}

TEST(Nrmstr, WorksOnFixedTexts) {
  core::FixedText<12> directory(" /a  b/\t");
  EXPECT_EQ(core::NRMSTR(directory), 5);
  EXPECT_EQ(directory.str(), "/a b/       ");
}

TEST(Upcase, ChangesOnlyLettersAmongTheFirstN) {
  std::string text = "ab1\xe5z-q";
  core::UPCASE(text, 5);
  EXPECT_EQ(text, "AB1\xe5Z-q");  // å and later bytes unchanged
}

TEST(Rmblnk, RemovesEveryBlank) {
  std::string text = " a b  c ";
  EXPECT_EQ(core::RMBLNK(text), 3);
  EXPECT_EQ(text, "abc     ");
}

}  // namespace
