/*
 * Tests the console output helpers against a capturing FakeConsole. MSGLIN and wrap_console_line
 * break long text at the last blank within 79 characters. SKIPLN, PRTPOS, CLRCON and PRSRET shape
 * the console text, and WRLINE writes to the console on channel 6 or to an opened file channel.
 */
#include "core/console/msglin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/files/channel.h"
#include "support/fake_console.h"
#include "support/fresh_folder.h"

namespace {

using Lines = std::vector<std::string>;

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(Msglin, WrapsLongLinesAfterTheLastBlankWithin79) {
  std::string blank_at_70 = repeat('x', 100);
  // Index 69 puts the blank at position 70, so the first line keeps it: 69 x's and a blank, then
  // 30 x's.
  blank_at_70[69] = ' ';
  const std::string words = "The background was removed with a smoothing spline in k; "
                            "the weighting and the smoothing factor come from the dialog.";
  struct Case { const char* what; std::string text; Lines lines; };
  // Text without a blank is cut hard at 79. A blank counts only past a line's first character, so
  // a line that starts with one is also cut at 79. A blank message gives one empty line.
  const Case cases[] = {
      {"79 bytes are one line", repeat('a', 79), {repeat('a', 79)}},
      {"80 bytes without blanks", repeat('a', 80), {repeat('a', 79), "a"}},
      {"blank at 70 ends the first line", blank_at_70,
       {repeat('x', 69) + " ", repeat('x', 30)}},
      {"blank message is an empty line", "   ", {""}},
      {"trailing blanks are cut", "Edge energy   ", {"Edge energy"}},
      {"a blank only at the start of a stretch does not break it",
       repeat('a', 79) + " " + repeat('b', 79),
       {repeat('a', 79), " " + repeat('b', 78), "b"}},
      {"words, with a blank at position 79", words,
       {"The background was removed with a smoothing spline in k; the weighting and the ",
        "smoothing factor come from the dialog."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The plain wrapper and MSGLIN must give the same lines.
    EXPECT_EQ(core::wrap_console_line(c.text), c.lines);
    FakeConsole console;
    core::MSGLIN(c.text);
    EXPECT_EQ(console.lines, c.lines);
  }
}

TEST(Msglin, SkiplnPrtposAndClrconShapeTheConsoleText) {
  FakeConsole console;
  core::SKIPLN(2);
  core::SKIPLN(0);
  // A zero or negative count adds no empty lines.
  core::SKIPLN(-1);
  // With the second argument 0, PRTPOS writes nothing; with 1, it writes the text.
  core::PRTPOS("not shown", 0, 3, 0);
  core::PRTPOS("shown", 1, 3, 0);
  EXPECT_EQ(console.lines, (Lines{"", "", "shown"}));
  core::CLRCON();
  EXPECT_TRUE(console.lines.empty());
  // CLRCON empties the captured lines and counts one clear.
  EXPECT_EQ(console.clears, 1);
}

TEST(Msglin, PrsretPausesWithItsPromptAndOptionalEmptyLine) {
  for (int blank_line : {0, 1}) {
    SCOPED_TRACE(blank_line);
    FakeConsole console;
    console.type("anything at all");
    core::PRSRET(blank_line);
    // With 1, PRSRET writes an empty line before the prompt; any typed text ends the pause.
    EXPECT_EQ(console.lines, blank_line ? Lines{""} : Lines{});
    EXPECT_EQ(console.prompts, Lines{"Press <RETURN> to continue... "});
    EXPECT_GE(console.raises, 1);
  }
}

TEST(Wrline, ConsoleChannelOrOneLineWithALeadingBlankInTheFile) {
  FakeConsole console;
  core::WRLINE(6, "to the console");
  EXPECT_EQ(console.lines, Lines{"to the console"});

  const FreshFolder folder("vorn_wrline_");
  const auto path = folder.path() / "WRLINE.LOG";
  // Channel 4 is opened on a file and closed before the file is read back.
  ASSERT_TRUE(core::open_channel(4, path.string(), false));
  core::WRLINE(4, "chi-square");
  core::WRLINE(4, "");
  core::close_channel(4);
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  // Each file line gets a leading blank, so empty text is written as " \n".
  EXPECT_EQ(content.str(), " chi-square\n \n");
  // The file writes never reach the console, which still has its one line.
  EXPECT_EQ(console.lines.size(), 1u);
}

}  // namespace
