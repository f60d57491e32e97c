// The event source: enables, dropped events, the script's end and misfits.
#include "kit/session/message.h"

#include <gtest/gtest.h>

#include "kit/dialogs/msgbox.h"
#include "scripted.h"

TEST(Message, TypesStartEnabledExceptMouseUpMoveFieldAndTabChanges) {
  ScriptedKit session("");
  for (int type = 1; type <= kit::kMessageTypes; ++type) {
    SCOPED_TRACE(type);
    // Types 5, 6, 10 and 11 start disabled; every other type from 1 to kMessageTypes starts
    // enabled.
    const bool disabled = type == 5 || type == 6 || type == 10 || type == 11;
    EXPECT_EQ(kit::WInfoMessage(type), disabled ? 0 : 1);
  }
}

TEST(Message, ScriptEventsArriveWithTheirTypeAndValues) {
  // Comment lines, blank lines and trailing "#" comments are skipped, so the first message is the
  // menu line.
  ScriptedKit session("# comment\n\nmenu 40016   # PreEdge\nkey 65\nclose\n");
  int type = 0;
  kit::MessageRecord record;
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kMenuSelect);
  EXPECT_EQ(record.value1, 40016);
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kKeyDown);
  EXPECT_EQ(record.value1, 65);
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kCloseRequest);
  // A script close arrives as a close request for window 0.
  EXPECT_EQ(record.win, 0);
}

TEST(Message, DisabledTypeIsDroppedNotKeptForLater) {
  ScriptedKit session("menu 40016\nkey 65\n");
  kit::WMessageEnable(kit::kMenuSelect, 0);
  int type = 0;
  kit::MessageRecord record;
  kit::WMessage(type, record);
  EXPECT_EQ(type, kit::kKeyDown);
  // Re-enabling menu messages does not bring back the dropped line, so the next wait finds the
  // script empty and ends with status 3.
  kit::WMessageEnable(kit::kMenuSelect, 1);
  EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), 3);
}

TEST(Message, ExhaustedScriptEndsWithStatusThree) {
  ScriptedKit session("");
  int type = 0;
  kit::MessageRecord record;
  EXPECT_EQ(ScriptedKit::ExitStatusOf([&] { kit::WMessage(type, record); }), 3);
  // The exhausted script leaves exactly this one transcript line.
  EXPECT_EQ(session.transcript(), "exit: script exhausted\n");
}

TEST(Message, LineThatDoesNotFitTheWaitingCallEndsWithStatusFour) {
  struct Case {
    const char* what;
    const char* script;
    std::function<void()> call;
    const char* expected;
  };
  int type = 0;
  kit::MessageRecord record;
  const Case cases[] = {
      {"answer while events are awaited", "box yes\n", [&] { kit::WMessage(type, record); }, "expected an event line"},
      {"event while a box waits", "menu 9\n",
       [] { kit::WMessageBox(kit::kButtonsYesNoCancel, kit::kIconQuestion, 1, "Go on", "VORN"); },
       "expected box yes|no|cancel for the box \"Go on\", found \"menu 9\" (line 1)"},
      {"ok for a yes/no box", "box ok\n",
       [] { kit::WMessageBox(kit::kButtonsYesNoCancel, kit::kIconQuestion, 1, "Go on", "VORN"); },
       "expected box yes|no|cancel"},
      {"menu without number", "menu x\n", [&] { kit::WMessage(type, record); }, "expected menu followed by a number"},
  };
  // Each case needs its own session, because a misfit ends the session with status 4 and a final
  // "exit: 4" line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedKit session(c.script);
    EXPECT_EQ(ScriptedKit::ExitStatusOf(c.call), 4);
    EXPECT_NE(session.transcript().find(c.expected), std::string::npos) << session.transcript();
    EXPECT_TRUE(session.transcript().ends_with("exit: 4\n"));
  }
}
