// The console editor: appended text, prompt, command entry and RETURN.
#include "kit/windows/editor.h"

#include <gtest/gtest.h>

#include "kit/session/message.h"
#include "scripted.h"

TEST(Editor, AppendedLinesGrowTheTextAndReachTheTranscriptWhenEnded) {
  ScriptedKit session("");
  kit::WEditPutText("");
  EXPECT_EQ(kit::WInfoEditor(1, kit::kEditorTextLength), 0);
  kit::WEditPutTextPart("First line\r\n", kit::WInfoEditor(1, kit::kEditorTextLength) + 1);
  kit::WEditPutTextPart("Sec", kit::WInfoEditor(1, kit::kEditorTextLength) + 1);
  EXPECT_EQ(session.transcript(), "console: First line\n");
  kit::WEditPutTextPart("ond \xC5\r\n\r\n", kit::WInfoEditor(1, kit::kEditorTextLength) + 1);
  // CR LF counts two characters.
  EXPECT_EQ(kit::WInfoEditor(1, kit::kEditorTextLength), 12 + 10 + 2);
  EXPECT_EQ(session.transcript(), "console: First line\nconsole: Second \xC5\nconsole: \n");
  kit::WEditPutText("");
  EXPECT_EQ(kit::WInfoEditor(1, kit::kEditorTextLength), 0);
}

TEST(Editor, PromptKeepsTrailingBlanks) {
  ScriptedKit session("");
  kit::WEditPrompt("Enter Number: ");
  EXPECT_EQ(session.transcript(), "prompt: Enter Number: \n");
}

TEST(Editor, ScriptLinesReplaceOrKeepTheCommandEntry) {
  struct Case {
    const char* what;
    const char* script;
    const char* default_text;
    const char* command;
  };
  const Case cases[] = {
      {"typed text replaces the default", "line  12  34\t\n", "1.23", " 12  34\t"},
      {"bare line sends the default", "line\n", "1.23", "1.23"},
      {"bare line on an empty entry", "line\n", "", ""},
      {"line and one blank sends an emptied entry", "line \n", "1.23", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedKit session(c.script);
    kit::WEditPutCommand(c.default_text);
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    EXPECT_EQ(type, kit::kCommandLine);
    std::string command;
    kit::WEditGetCommand(command);
    EXPECT_EQ(command, c.command);
    EXPECT_NE(session.transcript().find(std::string("entered: ") + c.command + "\n"), std::string::npos);
    kit::WEditPutCommand("");
  }
}
