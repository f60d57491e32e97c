// Message boxes answered by the script.
#include "kit/dialogs/msgbox.h"

#include <gtest/gtest.h>

#include "kit/dialogs/dialog.h"
#include "scripted.h"

TEST(MessageBox, ScriptAnswersGiveTheKitsAnswerCodes) {
  struct Case {
    int buttons;
    const char* answer;
    int code;
  };
  const Case cases[] = {
      {kit::kButtonsYesNoCancel, "yes", 1}, {kit::kButtonsYesNoCancel, "no", 2},
      {kit::kButtonsYesNoCancel, "cancel", 0}, {kit::kButtonsOk, "ok", 1},
      {kit::kButtonsOkCancel, "cancel", 0}, {kit::kButtonsYesNo, "no", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ScriptedKit session(std::string("box ") + c.answer + "\n");
    kit::WMessageBox(c.buttons, kit::kIconNone, 0, "Text", "Title");
    EXPECT_EQ(kit::WInfoDialog(4), c.code);
    EXPECT_EQ(session.transcript(), std::string("box: Title | Text -> ") + c.answer + "\n");
  }
}

TEST(MessageBox, TranscriptJoinsLinesAndDropsTrailingBlanks) {
  ScriptedKit session("box ok\n");
  // Line breaks in the text become " / ", and trailing blanks are dropped from each line and from
  // the title.
  kit::WMessageBox(kit::kButtonsOk, kit::kIconNone, 0, "You must first calculate or fit   \r\nbefore you can save data!  ",
                   "VORN error     ");
  EXPECT_EQ(session.transcript(),
            "box: VORN error | You must first calculate or fit / before you can save data! -> ok\n");
}

TEST(MessageBox, ReturnPressesTheDefaultButton) {
  struct Case {
    int buttons, default_button;
    const char* answer;
  };
  const Case cases[] = {
      {kit::kButtonsYesNoCancel, 1, "yes"}, {kit::kButtonsYesNoCancel, 2, "no"}, {kit::kButtonsYesNoCancel, 0, "yes"},
      {kit::kButtonsOk, 0, "ok"},           {kit::kButtonsOkCancel, 2, "cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ScriptedKit session("box default\n");
    kit::WMessageBox(c.buttons, kit::kIconQuestion, c.default_button, "Go on", "VORN");
    EXPECT_EQ(session.transcript(), std::string("box: VORN | Go on -> ") + c.answer + "\n");
  }
}
