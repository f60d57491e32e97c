// The covariance routines' work-space check ends the command it happens
// in, through the program's one fatal path, and the program goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/program_session.h"
#include "core/startup/rdcfg.h"
#include "fit/engine/fit_statistics.h"
#include "support/work_dir.h"

namespace {

// A global, because the bound command is a capture-less lambda; it becomes true only if CALCOV
// returns to its caller.
bool g_returned = false;

TEST(CovarianceFailure, WrongWorkSpaceEndsTheCommandNotTheProgram) {
  TemporaryWorkDir dirs;
  // VORN.CFG is written two levels above the work directory, where run_program's program directory
  // is.
  const std::filesystem::path program_dir =
      std::filesystem::path(dirs.work("")).parent_path().parent_path();
  core::DirectoryEntries entries;
  entries.DATDIR = dirs.data("");
  entries.REFDIR = dirs.ref("");
  entries.WRKDIR = dirs.work("");
  TemporaryWorkDir::write((program_dir / "VORN.CFG").string(),
                          core::format_directories_group(entries));
  g_returned = false;
  core::bind_command("FOUTRA", [] {
    const std::vector<double> der = {1, 2, 3}, errors = {1, 1, 1};
    std::vector<double> cov(256);
    // cov holds 256 values, 16 squared, while the dimension passed is 10; the transcript expects
    // CALCOV to report these as 10 against 16.
    fit::CALCOV(der, errors, 3, 1, cov, 3, 10);
    g_returned = true;
  });
  int status = -1;
  // The menu line runs the bound command, "box ok" answers the error box, and "close" ends the
  // program.
  const std::string transcript = run_program("menu 40030\nbox ok\nclose\n", program_dir, status);
  // Unbinding keeps this body out of later tests.
  core::bind_command("FOUTRA", nullptr);

  EXPECT_EQ(status, 0) << transcript;
  // CALCOV never returned: the fatal path ended the command before the flag was set.
  EXPECT_FALSE(g_returned);
  const std::string lines =
      "console: *** ERROR from routine CALCOV\n"
      "console: Dimension of CoVariance matrix and  Workspace not the same.\n"
      "console:            CoVariance:  10           Workspace:  16\n"
      "box: VORN error | *** ERROR from routine CALCOV / Dimension of CoVariance matrix and  "
      "Workspace not the same. /            CoVariance:  10           Workspace:  16 -> ok\n"
      "prompt: Enter Number: \n";
  // The lines must appear one after another, ending with the main prompt, which shows the program
  // went on after the error.
  EXPECT_NE(transcript.find(lines), std::string::npos) << transcript;
}

}  // namespace
