// A status-2 exit inside RunCatchingFailure ends the body, not the process.
#include "kit/session/failure.h"

#include <gtest/gtest.h>

#include "kit/dialogs/dialog.h"
#include "kit/graphics/graphics.h"
#include "kit/session/kit_internal.h"
#include "kit/session/message.h"
#include "kit/session/session.h"
#include "scripted.h"

namespace {

// The dialog ids come from the kit's registered resources; both are real program dialogs, so the
// tests exercise their actual load, show and hide paths.
constexpr int kDirectoriesDialog = 135;  // served by the program's own loop
constexpr int kAverageDialog = 126;

// The body changes the current dialog, the message switches and the cursor, then exits with status
// 2. RunCatchingFailure must stop the body there, return the exit text, and restore what was set
// before it: the shown dialog, the current dialog and the message switches.
TEST(RunCatchingFailure, AFailureReturnsItsMessageAndPutsTheKitBack) {
  ScriptedKit session("");
  kit::WDialogLoad(kDirectoriesDialog);
  kit::WDialogShow(-1, -1, 0, 3);
  kit::WDialogPutString(1222, "/data/");
  kit::WMessageEnable(kit::kFieldChanged, 1);
  bool went_on = false;
  const std::optional<std::string> failure = kit::RunCatchingFailure([&] {
    kit::WDialogHide();
    kit::WDialogLoad(kAverageDialog);
    kit::WMessageEnable(kit::kFieldChanged, 0);
    kit::WMessageEnable(kit::kMouseMove, 1);
    kit::WCursorShape(3);
    kit::ControlledExit(2, "Error reading /w/FE.CHI, line 7: bad value");
    went_on = true;
  });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "Error reading /w/FE.CHI, line 7: bad value");
  EXPECT_FALSE(went_on);
  // Outside every RunCatchingFailure, CatchingFailure reads false again, so later exits end the
  // process.
  EXPECT_FALSE(kit::CatchingFailure());
  EXPECT_EQ(session.transcript(),
            "dialog 135: shown\ndialog 135 field 1222 = /data/\ndialog 135: hidden\n"
            "dialog 126: unloaded\ndialog 135: shown\n")
      << "no exit line, the new dialog unloaded and the hidden one shown again";
  // Field changes are on again, mouse moves off again, as they were before the body, and
  // WInfoMouse(1) reads 0.
  EXPECT_EQ(kit::WInfoMessage(kit::kFieldChanged), 1);
  EXPECT_EQ(kit::WInfoMessage(kit::kMouseMove), 0);
  EXPECT_EQ(kit::WInfoMouse(1), 0);
  std::string text;
  kit::WDialogGetString(1222, text);  // the current dialog is 135 again
  EXPECT_EQ(text, "/data/");
}

// A body that returns normally leaves its changes in place. The mouse-move switch stays on and the
// dialog loaded inside stays loaded, which is why the test unloads it itself. Nothing was shown,
// so the transcript stays empty.
TEST(RunCatchingFailure, ABodyThatReturnsChangesNothing) {
  ScriptedKit session("");
  const std::optional<std::string> failure = kit::RunCatchingFailure([] {
    kit::WDialogLoad(kAverageDialog);
    kit::WMessageEnable(kit::kMouseMove, 1);
  });
  EXPECT_FALSE(failure.has_value());
  EXPECT_EQ(kit::WInfoMessage(kit::kMouseMove), 1);
  EXPECT_EQ(session.transcript(), "");
  kit::WDialogUnload(kAverageDialog);
}

// With nested calls, the status-2 exit is taken by the innermost RunCatchingFailure. It returns
// the text to the outer body, which runs on to its end, so the outer result is empty.
TEST(RunCatchingFailure, TheInnermostCatchesAndTheOuterGoesOn) {
  ScriptedKit session("");
  std::optional<std::string> inner;
  bool outer_went_on = false;
  const std::optional<std::string> outer = kit::RunCatchingFailure([&] {
    inner = kit::RunCatchingFailure([] { kit::ControlledExit(2, "inner"); });
    outer_went_on = true;
  });
  EXPECT_EQ(inner, std::optional<std::string>("inner"));
  EXPECT_TRUE(outer_went_on);
  EXPECT_FALSE(outer.has_value());
}

TEST(RunCatchingFailure, OtherEndsOfTheProgramStillEndIt) {
  // The end of the script (3), a script line that does not fit (4) and a
  // normal end (0) are no failures of a command.
  ScriptedKit session("");
  // ExitStatusOf runs the lambda and reports the status the process would end with. WMessage on an
  // empty script ends with status 3, and that passes straight through RunCatchingFailure.
  EXPECT_EQ(ScriptedKit::ExitStatusOf([] {
              kit::RunCatchingFailure([] {
                int type = 0;
                kit::MessageRecord record;
                kit::WMessage(type, record);
              });
            }),
            3);
  // A status-0 exit is not caught either.
  EXPECT_EQ(ScriptedKit::ExitStatusOf([] { kit::RunCatchingFailure([] { kit::ControlledExit(0); }); }), 0);
  EXPECT_FALSE(kit::CatchingFailure());
}

TEST(RunCatchingFailure, AFailureInsideAnEventLoopEndsTheProgram) {
  // Unwinding from inside a kit call that runs Qt's event loop would cross
  // Qt's frames: the kit ends the process as outside a command.
  ScriptedKit session("");
  EXPECT_EQ(ScriptedKit::ExitStatusOf([] {
              kit::RunCatchingFailure([] {
                // While this frame lives, the kit counts the code as inside a blocking call, so a
                // status-2 exit ends the process instead of returning to RunCatchingFailure.
                const kit::internal::EventLoopFrame inside_a_blocking_call;
                kit::ControlledExit(2, "Spline knots repeat");
              });
            }),
            2);
  // Unlike a caught failure, an ending failure writes both the fatal line and the exit line.
  EXPECT_EQ(session.transcript(), "fatal: Spline knots repeat\nexit: 2\n");
  EXPECT_FALSE(kit::CatchingFailure());
}

}  // namespace
