/*
 * Tests the text helpers. LENTRM gives the length without trailing blanks and tabs. TRIMLF shifts
 * text left and keeps its length. SPLITW cuts text into fixed-width words. CLNCTL blanks control
 * characters, and RDLINE reads one padded line from a stream.
 */
#include "core/console/lentrm.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/files/rdline.h"

namespace {

TEST(Lentrm, UsedLengthAndLeftTrim) {
  EXPECT_EQ(core::LENTRM("ab c \t "), 4);
  EXPECT_EQ(core::LENTRM(" \t \t"), 0);
  EXPECT_EQ(core::LENTRM(""), 0);
  // A leading NUL gives a length of 0 even though text follows it.
  EXPECT_EQ(core::LENTRM(std::string("\0abc", 4)), 0);

  std::string text = " \t xy  ";
  core::TRIMLF(text);
  EXPECT_EQ(text, "xy     ");
  // 250 characters remain after the trim, 200 are kept, and blanks refill the original 252.
  std::string long_text = "  " + std::string(250, 'a');
  core::TRIMLF(long_text);
  EXPECT_EQ(long_text, std::string(200, 'a') + std::string(52, ' ')) << "at most 200 characters kept";
}

TEST(Lentrm, SplitsOnBlanksTabsAndCommas) {
  struct Case { const char* text; int max_words; std::vector<std::string> words; };
  // Empty fields between commas become blank words. Blanks around a comma join it into one
  // separator. Words are cut or padded to width 3, and at most max_words are returned.
  const Case cases[] = {
      {"a,,b", 10, {"a  ", "   ", "b  "}},
      {"a , b", 10, {"a  ", "b  "}},
      {",a", 10, {"   ", "a  "}},
      {"a , , b", 10, {"a  ", "   ", "b  "}},
      {"one\ttwo three", 2, {"one", "two"}},
      {"longword", 10, {"lon"}},
      {"   ", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(core::SPLITW(c.text, c.max_words, 3), c.words);
  }
}

TEST(Rdline, CleansControlCharactersAndCutsAtALineEnd) {
  // The tab and \x01 become blanks. From the form feed on, everything is blanked, so "dd" is lost
  // while the length of 8 stays.
  std::string text = std::string("a\tb\x01") + "c\x0c" + "dd";
  core::CLNCTL(text);
  EXPECT_EQ(text, "a b c   ");

  // The used length of 6 leaves out the trailing blank, tab and CR. The line is padded to 10, and
  // end of input returns -1 with an all-blank line.
  std::istringstream in("  $abc \t\r\nnext\n");
  std::string line;
  EXPECT_EQ(core::RDLINE(in, line, 10), 6);
  EXPECT_EQ(line, "  $abc    ");
  EXPECT_EQ(core::RDLINE(in, line, 10), 4);
  EXPECT_EQ(core::RDLINE(in, line, 10), -1);
  EXPECT_EQ(line, std::string(10, ' '));
}

}  // namespace
