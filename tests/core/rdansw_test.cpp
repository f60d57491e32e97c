/*
 * Drives the console answer readers through a fake console that plays back typed lines, menu picks
 * and events, then checks the text, length and status they return. RDANSW upper-cases and RDANSK
 * keeps case; both are expected to collapse runs of blanks and tabs, pad the text with blanks, and
 * flag a lone escape or help word with status 1 or 2. WAITCM, ANSDEF/ANSDFK and PRSRET are checked
 * the same way. Each case builds its own console, so no queued input reaches the next one.
 */
#include "core/console/rdansw.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/blocks/comdir.h"
#include "support/fake_console.h"

namespace {

TEST(Rdansw, NormalisesAndClassifiesAnswers) {
  struct Case { const char* typed; bool keep_case; const char* answer; int status; };
  const Case cases[] = {
      {" 12  34 ", false, "12 34", 0},
      {"\tfe\tfoil", false, "FE FOIL", 0},
      {"fe foil", true, "fe foil", 0},
      {"\\escape", false, "\\ESCAPE", 1},
      {"  \\Escape ", true, "\\Escape", 1},
      {"\\help", false, "\\HELP", 2},
      {"\\hElP", true, "\\hElP", 2},
      {"\\ESCAPE now", false, "\\ESCAPE NOW", 0},
      {"\\HELP me", true, "\\HELP me", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FakeConsole console;
    console.type(c.typed);
    // The text starts as 20 '#' and length and status as -5, so the expectations prove that every
    // character and both outputs were written rather than left over.
    std::string text(20, '#');
    int length = -5, status = -5;
    if (c.keep_case) {
      core::RDANSK(text, length, status);
    } else {
      core::RDANSW(text, length, status);
    }
    // Example: "12 34" is 5 characters, so the expected text is those 5 followed by 15 blanks.
    EXPECT_EQ(text, std::string(c.answer) + std::string(20 - std::strlen(c.answer), ' '));
    EXPECT_EQ(length, static_cast<int>(std::strlen(c.answer)));
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(console.raises, c.keep_case ? 0 : 1);
    EXPECT_EQ(console.command_entry, "");  // emptied after reading
  }
}

// A 3-character text keeps only the first three characters of the escape word, and the status is
// expected to stay 0 for this cut answer.
TEST(Rdansw, AnswerIsCutToTheTextLength) {
  FakeConsole console;
  console.type("\\ESCAPE");
  std::string text(3, ' ');
  int length = 0, status = 0;
  core::RDANSW(text, length, status);
  EXPECT_EQ(text, "\\ES");
  EXPECT_EQ(status, 0);
}

TEST(Waitcm, HelpOpensThePageOtherEventsAreDropped) {
  core::COMDIR.HLPDIR = "/opt/vorn/Manual/";
  core::COMDIR.LENHLP = 17;
  FakeConsole console;
  // Menu picks and events are queued ahead of the typed line. WAITCM is expected to open the help
  // page for one of them, drop the others, and return only the typed 42 padded to 5.
  console.menu(40019).event(9).menu(9).event(1, 65).menu(8).type("42");
  std::string text(5, ' ');
  core::WAITCM(text);
  EXPECT_EQ(text, "42   ");
  // The expected page is the block's help folder, taken to its 17 characters of LENHLP, followed
  // by Help.htm.
  EXPECT_EQ(console.help_pages, std::vector<std::string>{"/opt/vorn/Manual/Help.htm"});
}

TEST(Ansdef, ShowsTheDefaultAndReplacesItOnlyByATypedAnswer) {
  struct Case {
    const char* what;
    bool keep_case;
    const char* typed;  // nullptr: RETURN on the default
    const char* text;
    int length, status;
  };
  const Case cases[] = {
      {"RETURN keeps the default", false, nullptr, "FE.INI    ", 6, 0},
      {"an empty line keeps it too", false, "", "FE.INI    ", 6, 0},
      {"typed answer upper-cased", false, "cu.ini", "CU.INI    ", 6, 0},
      {"answer keeps its case", true, "Cu foil", "Cu foil   ", 7, 0},
      {"longer answer than the default", false, "cu_k2.ini", "CU_K2.INI ", 9, 0},
      {"answer cut to the text", false, "a_long_name.ini", "A_LONG_NAM", 10, 0},
      {"escape leaves the text", false, "\\escape", "FE.INI    ", 6, 1},
      {"help leaves the text", true, "\\HELP", "FE.INI    ", 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeConsole console;
    if (c.typed) {
      console.type(c.typed);
    } else {
      console.press_return();
    }
    // The default is a 6-character name padded to 10. An answer longer than 10 is therefore cut
    // (A_LONG_NAM), and the length reports the 10 characters that were kept.
    std::string text = "FE.INI    ";
    int length = 6, status = -5;
    if (c.keep_case) {
      core::ANSDFK(text, length, status);
    } else {
      core::ANSDEF(text, length, status);
    }
    // Every case, escape and help included, is expected to show the default once, trimmed to its
    // length.
    EXPECT_EQ(console.defaults, std::vector<std::string>{"FE.INI"});
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(status, c.status);
  }
}

}  // namespace

#include "chooser_session.h"
#include "core/console/msglin.h"
#include "kit/session/message.h"

namespace {

// A dialog that disabled command lines (message type 14) calls a routine
// that pauses: the pause still takes its answer, and the dialog's setting
// is back afterwards.
TEST(Waitcm, TakesTheAnswerWhereADialogDisabledCommandLines) {
  ChooserSession session("line\n");
  kit::WMessageEnable(kit::kCommandLine, 0);
  // PRSRET pauses for RETURN. It must not throw while command lines are off, and afterwards the
  // setting must read 0 again.
  EXPECT_NO_THROW(core::PRSRET(0));
  EXPECT_EQ(kit::WInfoMessage(kit::kCommandLine), 0);
  kit::WMessageEnable(kit::kCommandLine, 1);
  EXPECT_NE(session.transcript().find("prompt: Press <RETURN> to continue... \n"), std::string::npos)
      << session.transcript();
}

}  // namespace
