/*
 * Checks the yes/no and error boxes through a ChooserSession. The session answers each box from
 * its script and records the box as its title, its text and the answer given. ASKYN strips
 * trailing blanks from the question and appends " ?" under the title VORN.
 */
#include "core/console/askyn.h"
#include "core/console/errbox.h"

#include <gtest/gtest.h>

#include "chooser_session.h"

namespace {

TEST(Askyn, AppendsTheQuestionMarkAndMapsEveryAnswer) {
  struct Case { const char* answer; const char* shown; bool yes; int cancel; };
  const Case cases[] = {
      {"yes", "yes", true, 0},
      {"no", "no", false, 0},
      {"cancel", "cancel", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ChooserSession session(std::string("box ") + c.answer + "\n");
    // The answer starts opposite to the expected one and cancel at -1, so each is seen to be
    // written; a cancel gives no with cancel 1.
    bool answer = !c.yes;
    int cancel = -1;
    core::ASKYN("Do you want to overwrite this file   ", answer, cancel);
    EXPECT_EQ(answer, c.yes);
    EXPECT_EQ(cancel, c.cancel);
    ASSERT_EQ(session.boxes().size(), 1u);
    EXPECT_EQ(session.boxes()[0],
              std::string("box: VORN | Do you want to overwrite this file ? -> ") + c.shown);
  }
}

TEST(Askyn, SecondFormHasABlankTitle) {
  ChooserSession session("box no\n");
  bool answer = true;
  int cancel = -1;
  core::ASKYN2("Save the file", answer, cancel);
  EXPECT_FALSE(answer);
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(session.boxes().at(0), "box:  | Save the file ? -> no");
}

TEST(Errbox, ShowsTheThreeErrorForms) {
  ChooserSession session("box ok\nbox ok\nbox ok\n");
  core::ERRBOX("File not found.");
  core::ERRNUM("CALDSP", 7);
  core::ERRTXT("SPLCOF  ", "Repeated abscissa   ");
  const std::vector<std::string> expected = {
      "box: VORN error | File not found. -> ok",
      "box: VORN error | ERROR from CALDSP, number :     7 -> ok",
      "box: VORN - Error from SPLCOF | Repeated abscissa -> ok",
  };
  EXPECT_EQ(session.boxes(), expected);
}

}  // namespace

// Pressing RETURN takes yes in ASKYN and no in ASKYN2, with cancel 0.
TEST(Askyn, ReturnPressesYesInTheFirstFormAndNoInTheSecond) {
  ChooserSession session("box default\nbox default\n");
  bool answer = false;
  int cancel = -1;
  core::ASKYN("Go on", answer, cancel);
  EXPECT_TRUE(answer);
  core::ASKYN2("Go on", answer, cancel);
  EXPECT_FALSE(answer);
  EXPECT_EQ(cancel, 0);
}
