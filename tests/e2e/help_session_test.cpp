// Whole sessions asking for help with F1 and Help, Contents while dialogs
// wait: Multiple Shell Analysis, Sum of Parameters (modal), Background and
// the Directories dialog of a first start.
#include <gtest/gtest.h>

#include <string>

#include "reduction/reduction_session.h"  // tests/reduction
#include "support/vorn_session.h"

namespace {

const std::string kF1 = "key 16777264\n";

// The part of `text` after the first `marker` ("" when it is not there).
std::string after(const std::string& text, const std::string& marker) {
  const std::size_t at = text.find(marker);
  return at == std::string::npos ? std::string() : text.substr(at + marker.size());
}

// Each "help window:" line of `transcript` says the viewer is in front.
void ExpectHelpInFront(const std::string& transcript, int times) {
  int seen = 0;
  for (std::size_t at = transcript.find("help window: VORN Help at "); at != std::string::npos;
       at = transcript.find("help window: VORN Help at ", at + 1)) {
    const std::string line = transcript.substr(at, transcript.find('\n', at) - at);
    EXPECT_NE(line.find(", in front, top line "), std::string::npos) << line;
    ++seen;
  }
  EXPECT_EQ(seen, times) << transcript;
}

TEST(HelpSession, F1AndHelpContentsOpenTheManualWhileMultipleShellsAndItsSumWait) {
  VornSandbox sandbox(VORN_BINARY);
  sandbox.use_own_directories();
  const std::string help = "help: " + sandbox.program_dir() + "Manual/Help.htm\n";
  const auto session = sandbox.run(
      "menu 40028\n" + kF1 + "windows\nmenu 9\nwindows\n"
      "button 1081\nbutton 1188\n" + kF1 + "windows\nclose\n"
      "button 8\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  // Three pages, the dialogs waiting behind them: F1 and the menu in the
  // analysis dialog, F1 in the modal sum dialog.
  const std::string in_dialog = after(session.transcript, "dialog 105: shown\n");
  const std::string first = after(in_dialog, help), second = after(first, help);
  EXPECT_NE(first, "") << session.transcript;
  EXPECT_NE(second, "") << session.transcript;
  const std::string in_sum = after(second, "dialog 130: shown\n");
  EXPECT_NE(after(in_sum, help), "") << session.transcript;
  EXPECT_EQ(after(after(in_sum, help), help), "") << "one page per request";
  ExpectHelpInFront(session.transcript, 3);
  EXPECT_NE(in_dialog.find("front: Multiple Shell Analysis\n"), std::string::npos) << session.transcript;
}

TEST(HelpSession, F1AndHelpContentsOpenTheManualWhileBackgroundWaits) {
  ReductionSandbox sandbox(kCopperFoil);
  const std::string steps = command(40016, "CU.INI") + "key 13\nline 0\nline\n" + command(40017, "CU.INI") +
                            "key 13\nline 0\nline\n" + command(40019, "CU.INI");
  const auto session = sandbox.run(steps + kF1 + "windows\nmenu 9\nwindows\nbutton 1035\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string help = "help: " + sandbox.dir("bin") + "Manual/Help.htm\n";
  const std::string in_dialog = after(session.transcript, "dialog 201: shown\n");
  EXPECT_NE(after(after(in_dialog, help), help), "") << session.transcript;
  ExpectHelpInFront(session.transcript, 2);
}

TEST(HelpSession, F1InTheDirectoriesDialogOfAFirstStartOpensTheManual) {
  VornSandbox sandbox(VORN_BINARY);
  const auto session = sandbox.run(kF1 + "windows\nbutton 1\nbox yes\nbox yes\nbox yes\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string help = "help: " + sandbox.program_dir() + "Manual/Help.htm\n";
  EXPECT_NE(after(after(session.transcript, "dialog 135: shown\n"), help), "") << session.transcript;
  ExpectHelpInFront(session.transcript, 1);
}

// The manual is looked for in the program's whole folder, also when that
// is longer than a directory of the configuration holds (and has a run
// of blanks): at the prompt and while a dialog waits.
TEST(HelpSession, F1FindsTheManualOfAProgramInAFolderOfMoreThan255Characters) {
  VornSandbox sandbox(VORN_BINARY);
  std::string folder = "bin";
  while (folder.size() < 300) folder += "/a folder  of two blanks";
  sandbox.place_program(folder);
  sandbox.use_own_directories();
  ASSERT_GT(sandbox.program_dir().size(), 255u);
  const auto session = sandbox.run(kF1 + "menu 40028\n" + kF1 + "button 8\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string help = "help: " + sandbox.program_dir() + "Manual/Help.htm\n";
  EXPECT_NE(after(after(after(session.transcript, help), "dialog 105: shown\n"), help), "") << session.transcript;
}

TEST(HelpSession, F1WhereNoDialogWaitsIsHelpContentsOfTheWindow) {
  // The console's main loop opens the page; a key other than F1 is no help.
  VornSandbox sandbox(VORN_BINARY);
  sandbox.use_own_directories();
  const auto session = sandbox.run(kF1 + "windows\nkey 16777265\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string help = "help: " + sandbox.program_dir() + "Manual/Help.htm\n";
  EXPECT_NE(after(session.transcript, help), "") << session.transcript;
  EXPECT_EQ(after(after(session.transcript, help), help), "") << session.transcript;
  ExpectHelpInFront(session.transcript, 1);
}

}  // namespace
