// The controlled exit.
#include "kit/session.h"

#include <gtest/gtest.h>

#include "scripted.h"

TEST(ControlledExit, WritesTheMessageAndTheStatusToTheTranscript) {
  ScriptedKit session("");
  EXPECT_EQ(ScriptedKit::ExitStatusOf([] { kit::ControlledExit(2, "Spline knots repeat"); }), 2);
  EXPECT_EQ(session.transcript(), "fatal: Spline knots repeat\nexit: 2\n");
}

TEST(ControlledExit, NormalEndWritesOnlyTheStatus) {
  ScriptedKit session("");
  EXPECT_EQ(ScriptedKit::ExitStatusOf([] { kit::ControlledExit(0); }), 0);
  EXPECT_EQ(session.transcript(), "exit: 0\n");
}
