/*
 * Checks that command routines bound by name run from the main menu of a scripted whole session,
 * and that their console lines, library warnings and fatal exits appear in the transcript in
 * order. A fresh folder gets a work folder holding FE.INI and a VORN.CFG whose directories group
 * names that work folder. Three routines are bound, the script is played, and the transcript from
 * the first main prompt on is compared with the expected lines. Before the comparison, each
 * chooser line is reduced to whether it was cancelled.
 */
#include "core/startup/xmain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/blocks/ininam.h"
#include "core/console/msglin.h"
#include "core/startup/rdcfg.h"
#include "numeric/report.h"
#include "program_session.h"
#include "support/fresh_folder.h"

namespace {

namespace fs = std::filesystem;

// Command routines as the later subsystems bind them.
void background() { core::MSGLIN("Background of " + core::ININAM.INIFNM.trimmed()); }
// Writes through the numeric reporter. The expected transcript shows this as a console line, so
// the library's console output reaches the same transcript as the program's own lines.
void transform() { numeric::reporter().console_line("*** Warning from FTF: k range empty"); }
// The expected transcript shows this message in an error box followed by the main prompt. The
// fatal exit therefore ends only the command, and the next menu choice still runs.
void filtering() { numeric::fatal_exit("*** ERROR from PHASE: unwrapping failed"); }

TEST(Xmain, BoundCommandsRunAfterTheirPreStepAndReportThroughTheConsole) {
  const FreshFolder fresh("vorn_xmain_");
  const fs::path& root = fresh.path();
  fs::create_directories(root / "work");
  std::ofstream(root / "work" / "FE.INI") << "x";
  core::DirectoryEntries entries;
  entries.WRKDIR = (root / "work").string() + "/";
  std::ofstream(root / "VORN.CFG") << core::format_directories_group(entries);

  core::bind_command("BCKGND", background);
  core::bind_command("FOUTRA", transform);
  core::bind_command("FOUFIL", filtering);
  // Starts at -1, which differs from the expected 0, so a run that never sets the status fails the
  // check.
  int status = -1;
  const std::string transcript = run_program(
      "menu 40019\nfile cancel\n"    // cancelled: nothing runs, no new prompt
      "menu 40019\nfile FE.INI\n"    // chosen: the command works on it
      "menu 40030\n"                 // a library warning goes to the console
      "menu 40032\nbox ok\n"         // a fatal condition ends the command
      "menu 40030\n"                 // and the next command runs
      "close\n",
      root, status);

  EXPECT_EQ(status, 0);
  const std::size_t start = transcript.find("prompt: Enter Number: \n");
  ASSERT_NE(start, std::string::npos) << transcript;
  std::string session = transcript.substr(start);
  // Drop the chooser lines, whose folder names depend on the machine.
  std::string kept;
  for (std::size_t at = 0; at < session.size();) {
    const std::size_t end = session.find('\n', at);
    // The line is taken with its newline, so the lines kept join back into the transcript's own
    // line breaks.
    const std::string line = session.substr(at, end - at + 1);
    if (line.starts_with("chooser: ")) {
      // A chooser line ends in "-> cancel" or in the path chosen, which depends on the machine.
      // Each is replaced by one of two fixed lines so the comparison can be exact.
      kept += line.ends_with("-> cancel\n") ? "chooser: cancel\n" : "chooser: chosen\n";
    } else {
      kept += line;
    }
    at = end + 1;
  }
  // The second "Warning from FTF" line comes after the box. It shows that the menu still runs
  // commands after the fatal exit of FOUFIL.
  EXPECT_EQ(kept,
            "prompt: Enter Number: \n"
            "chooser: cancel\n"
            "chooser: chosen\n"
            "console: Background of FE.INI\n"
            "prompt: Enter Number: \n"
            "console: *** Warning from FTF: k range empty\n"
            "prompt: Enter Number: \n"
            "box: VORN error | *** ERROR from PHASE: unwrapping failed -> ok\n"
            "prompt: Enter Number: \n"
            "console: *** Warning from FTF: k range empty\n"
            "prompt: Enter Number: \n"
            "exit: 0\n");
}

}  // namespace
