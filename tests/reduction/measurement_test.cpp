// Saving a reduction step: the .INI and its journal lengthened by the
// step's section, as one change.
#include "reduction/steps/measurement.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/blocks/eqini.h"
#include "core/blocks/ininam.h"
#include "core/choosers/datapath.h"
#include "core/files/inilayout.h"
#include "support/captured_console.h"
#include "support/child_process.h"
#include "support/work_dir.h"

namespace {

// Saved, the journal has the section at its end; when the journal cannot
// be put in place, the .INI put there before it goes back, and the
// command ends with the message of the failed save.
TEST(SaveStep, TheMeasurementAndItsLengthenedJournalAreOneChange) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the journal cannot be put in place" : "saved");
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("CU.INI"), "old measurement");
    TemporaryWorkDir::write(dirs.work("CU.JOU"), " CU.JOU\n");
    core::ININAM.INIFNM = "CU.INI";
    core::ININAM.JOUNAM = "CU.JOU";
    core::EQINI = core::Eqini{};
    const std::string journal = dirs.work("CU.JOU");
    core::set_replace_check([&](core::ReplaceStep step, const std::string& path) {
      return fails && step == core::ReplaceStep::kPutInPlace && path == journal ? ENOSPC : 0;
    });
    reduction::Measurement m;
    m.read_as = {"old measurement", " CU.JOU\n"};
    std::string ended;
    {
      CapturedConsole console;
      try {
        reduction::save_step(m, {" PREEDGE", " x"});
      } catch (const FatalExit& end) {
        ended = end.message;
      }
    }
    core::set_replace_check({});
    EXPECT_EQ(ended, fails ? core::write_failure_message(journal, ENOSPC) : "");
    EXPECT_EQ(TemporaryWorkDir::read(journal), fails ? " CU.JOU\n" : " CU.JOU\n PREEDGE\n x\n");
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.INI")).size(), fails ? 15u : 686u);
  }
}

// A measurement CU.INI of 8 points at step `step`, as bytes.
std::string small_ini(int step) {
  std::vector<float> energy(8), signal(8, 1.0f);
  for (std::size_t i = 0; i < energy.size(); ++i) energy[i] = 8900.0f + 10.0f * static_cast<float>(i);
  std::vector<std::int32_t> ipar(64);
  std::vector<float> rpar(96);
  ipar[core::ipar::kPoints] = 8;
  ipar[core::ipar::kStep] = step;
  const std::vector<unsigned char> bytes = core::encode_ini("CU.012", energy, signal, signal, signal, ipar, rpar, "Si  ");
  return std::string(bytes.begin(), bytes.end());
}

// A step on CU.INI of the work folder: read, then `meanwhile` (what
// another program does), then saved with the section `section` at step
// `step`; the message that ended it ("" when saved) and the console.
struct StepRun {
  std::string ended, console;
};
StepRun run_step(const std::string& section, int step, const std::function<void()>& meanwhile,
                 int saves = 1) {
  core::ININAM.INIFNM = "CU.INI";
  core::ININAM.JOUNAM = "CU.JOU";
  StepRun run;
  CapturedConsole console;
  reduction::Measurement m;
  if (!reduction::read_measurement(m)) {
    run.ended = "not read";
    return run;
  }
  meanwhile();
  core::EQINI.IPAR[core::ipar::kStep] = step;
  try {
    for (int save = 0; save < saves; ++save) reduction::save_step(m, {section});
  } catch (const FatalExit& end) {
    run.ended = end.message;
  }
  run.console = console.text();
  return run;
}

// A step saves only while the .INI and its journal are what it read: a
// change by another program after the read (the other window's step, a
// journal lengthened, removed or made) leaves both as that program left
// them, and the message names the changed file and asks to run the step
// again. Saved twice, one step keeps both sections (its own save is no
// other program's). A journal missing from the read to the save is
// started with the step's section alone, and the console says so.
TEST(SaveStep, WritesOnlyWhileTheFilesAreAsTheStepReadThem) {
  const std::string journal = " CU.JOU\n PREEDGE\n";
  const std::string other_ini = small_ini(2);
  struct Case {
    const char* what;
    bool journal_there;
    std::function<void(const TemporaryWorkDir&)> meanwhile;
    int saves;
    const char* changed;  // "" (saved), "INI", "JOU" or "both"
  };
  const auto write = [](const char* name, std::string bytes) {
    return [name, bytes](const TemporaryWorkDir& dirs) { TemporaryWorkDir::write(dirs.work(name), bytes); };
  };
  const Case cases[] = {
      {"nothing changed", true, [](const TemporaryWorkDir&) {}, 1, ""},
      {"saved twice by the step", true, [](const TemporaryWorkDir&) {}, 2, ""},
      {"the other window's step saved", true,
       [&](const TemporaryWorkDir& dirs) {
         TemporaryWorkDir::write(dirs.work("CU.INI"), other_ini);
         TemporaryWorkDir::write(dirs.work("CU.JOU"), journal + " Edge\n");
       },
       1, "both"},
      {"the .INI alone changed", true, write("CU.INI", other_ini), 1, "INI"},
      {"the .INI one byte longer", true,
       [](const TemporaryWorkDir& dirs) {
         TemporaryWorkDir::write(dirs.work("CU.INI"), TemporaryWorkDir::read(dirs.work("CU.INI")) + "x");
       },
       1, "INI"},
      {"the .INI removed", true,
       [](const TemporaryWorkDir& dirs) { std::filesystem::remove(dirs.work("CU.INI")); }, 1, "INI"},
      {"the journal lengthened", true, write("CU.JOU", journal + " CREATE CHI\n"), 1, "JOU"},
      {"the journal removed", true,
       [](const TemporaryWorkDir& dirs) { std::filesystem::remove(dirs.work("CU.JOU")); }, 1, "JOU"},
      {"a journal made where there was none", false, write("CU.JOU", " CU.JOU\n"), 1, "JOU"},
      {"the journal missing throughout", false, [](const TemporaryWorkDir&) {}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("CU.INI"), small_ini(1));
    if (c.journal_there) TemporaryWorkDir::write(dirs.work("CU.JOU"), journal);
    std::string ini_then, journal_then;
    bool journal_there_then = false;
    const StepRun run = run_step(" EDGE", 2, [&] {
      c.meanwhile(dirs);
      ini_then = TemporaryWorkDir::read(dirs.work("CU.INI"));
      journal_then = TemporaryWorkDir::read(dirs.work("CU.JOU"));
      journal_there_then = std::filesystem::exists(dirs.work("CU.JOU"));
    }, c.saves);
    const std::string changed = std::string(c.changed);
    if (changed.empty()) {
      EXPECT_EQ(run.ended, "");
      std::string sections;
      for (int i = 0; i < c.saves; ++i) sections += " EDGE\n";
      EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.JOU")), (c.journal_there ? journal : "") + sections);
      EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.INI")), small_ini(2));
      const bool told = run.console.find("CU.JOU was missing: a new journal is started with this step only.\n") !=
                        std::string::npos;
      EXPECT_EQ(told, !c.journal_there) << run.console;
      continue;
    }
    const std::string ini_path = dirs.work("CU.INI"), journal_path = dirs.work("CU.JOU");
    const std::string named = changed == "INI" ? ini_path + " was" : changed == "JOU" ? journal_path + " was"
                                                                    : ini_path + " and " + journal_path + " were";
    EXPECT_EQ(run.ended, named + " changed by another program since this step read " +
                             (changed == "both" ? "them" : "it") +
                             ": nothing of this step was saved. Run the step again.");
    EXPECT_EQ(TemporaryWorkDir::read(ini_path), ini_then);
    EXPECT_EQ(TemporaryWorkDir::read(journal_path), journal_then);
    EXPECT_EQ(std::filesystem::exists(journal_path), journal_there_then);
  }
}

// Gives the folder `root` and all in it to the user "nobody" where the
// suite runs as root, for a test run as that ordinary user.
void give_to_nobody(const std::filesystem::path& root) {
  if (::geteuid() != 0) return;
  ASSERT_EQ(::chown(root.c_str(), kNobody, kNobody), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0);
}

// Two program windows on one measurement, as two processes driving the
// real read and save: the other one reads and saves its step while this
// one has read and not yet saved; this one's save is then refused with
// its reason, and the other's step is kept whole in both files. As the
// suite's user and as an ordinary user.
TEST(SaveStep, TwoProcessesOnOneMeasurementLoseNoStep) {
  for (const bool ordinary : {false, true}) {
    SCOPED_TRACE(ordinary ? "an ordinary user" : "the suite's user");
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("CU.INI"), small_ini(1));
    TemporaryWorkDir::write(dirs.work("CU.JOU"), " CU.JOU\n PREEDGE\n");
    const auto scenario = [&] {
      const StepRun first = run_step(" PREEDGE", 1, [] {
        EXPECT_TRUE(in_child([] { return run_step(" Edge", 2, [] {}).ended.empty(); }));
      });
      EXPECT_EQ(first.ended, dirs.work("CU.INI") + " and " + dirs.work("CU.JOU") +
                                 " were changed by another program since this step read them: nothing of this step "
                                 "was saved. Run the step again.");
      return true;
    };
    if (ordinary) give_to_nobody(std::filesystem::path(dirs.work("")).parent_path().parent_path());
    EXPECT_TRUE(ordinary ? as_ordinary_user(scenario) : in_child(scenario));
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.JOU")), " CU.JOU\n PREEDGE\n Edge\n");
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.INI")), small_ini(2));
  }
}

// A file that cannot be read at the save (its permissions changed since
// the step read it) ends the step with the reader's message, nothing
// written. As an ordinary user: for root every file can be read.
TEST(SaveStep, AFileThatCannotBeReadAtTheSaveEndsTheStep) {
  for (const char* name : {"CU.INI", "CU.JOU"}) {
    SCOPED_TRACE(name);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("CU.INI"), small_ini(1));
    TemporaryWorkDir::write(dirs.work("CU.JOU"), " CU.JOU\n");
    give_to_nobody(std::filesystem::path(dirs.work("")).parent_path().parent_path());
    const std::string path = dirs.work(name);
    EXPECT_TRUE(as_ordinary_user([&] {
      const StepRun run = run_step(" EDGE", 2, [&] { EXPECT_EQ(::chmod(path.c_str(), 0200), 0); });
      EXPECT_EQ(run.ended, "Error while reading file " + path);
      return true;
    }));
    // Readable again for whoever runs the suite.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.INI")), small_ini(1));
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("CU.JOU")), " CU.JOU\n");
  }
}

}  // namespace
