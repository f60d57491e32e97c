/*
 * Checks that a four-byte FixedText pads short text with blanks, keeps only the first four bytes
 * of longer text, and reports a used length that leaves out trailing blanks.
 */
#include "core/blocks/fixtext.h"

#include <gtest/gtest.h>

namespace {

TEST(FixedText, PadsCutsAndTrimsAtItsLength) {
  struct Case { const char* what; const char* given; const char* stored; int used; };
  const Case cases[] = {
      {"starts blank", nullptr, "    ", 0},
      {"shorter text is blank-padded", "Si", "Si  ", 2},
      {"exact length", "InSb", "InSb", 4},
      {"longer text keeps its first bytes", "other", "othe", 4},
      {"inner blank stays, trailing blanks do not count", "a b ", "a b ", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::FixedText<4> text;
    if (c.given) text = c.given;
    EXPECT_EQ(text.str(), c.stored);
    EXPECT_EQ(text.used_length(), c.used);
    // The trimmed text is the stored text cut at its used length, so "a b " gives "a b" and a
    // blank text gives "".
    EXPECT_EQ(text.trimmed(), std::string(c.stored, c.used));
  }
}

}  // namespace
