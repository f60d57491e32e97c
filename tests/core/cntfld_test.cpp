/*
 * Checks that CNTFLD counts the blank-separated fields of a line and rewrites it in place,
 * collapsing tabs and runs of blanks into single blanks.
 */
#include "core/console/cntfld.h"

#include <gtest/gtest.h>

namespace {

TEST(Cntfld, CountsBlankSeparatedFieldsOfTheNormalisedLine) {
  struct Case {
    const char* line;
    int fields;
    const char* normalised;
  };
  const Case cases[] = {
      {"E I0  I1", 3, "E I0 I1"},
      {"   8979.0\t1.2   3.4   ", 3, "8979.0 1.2 3.4"},
      {"X", 0, "X"},  // one character counts none
      {"XY", 1, "XY"},
      {"", 0, ""},
      {"      ", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Ten trailing blanks pad the line, so the call must cope with a padded line.
    std::string line = std::string(c.line) + std::string(10, ' ');
    EXPECT_EQ(core::CNTFLD(line), c.fields);
    // Trailing blanks are dropped before comparing; on an all-blank line find_last_not_of gives
    // npos, and npos + 1 wraps to 0, giving "".
    EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), c.normalised);
  }
}

}  // namespace
