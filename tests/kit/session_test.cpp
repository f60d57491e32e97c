// The controlled exit and the debug trace.
#include "kit/session/session.h"

#include <gtest/gtest.h>

#include "scripted.h"

// ScriptedKit's exit handler throws KitExit, so ExitStatusOf catches it and yields the status
// passed, 2; the message is written as a fatal line before the exit line.
TEST(ControlledExit, WritesTheMessageAndTheStatusToTheTranscript) {
  ScriptedKit session("");
  EXPECT_EQ(ScriptedKit::ExitStatusOf([] { kit::ControlledExit(2, "Spline knots repeat"); }), 2);
  EXPECT_EQ(session.transcript(), "fatal: Spline knots repeat\nexit: 2\n");
}

// With no message given, only the exit line is written.
TEST(ControlledExit, NormalEndWritesOnlyTheStatus) {
  ScriptedKit session("");
  EXPECT_EQ(ScriptedKit::ExitStatusOf([] { kit::ControlledExit(0); }), 0);
  EXPECT_EQ(session.transcript(), "exit: 0\n");
}

// IDebugInteger appends a space and the integer to its text, on both outputs.
TEST(DebugTrace, GoesToTheTranscriptAndStandardError) {
  ScriptedKit session("");
  testing::internal::CaptureStderr();
  kit::IDebug("REFNAM: CU.REF");
  kit::IDebugInteger("FAIL from GTFNAM", 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "REFNAM: CU.REF\nFAIL from GTFNAM 1\n");
  EXPECT_EQ(session.transcript(), "debug: REFNAM: CU.REF\ndebug: FAIL from GTFNAM 1\n");
}
