/*
 * Checks the binary .INI measurement writer against a byte fixture, and the paired replacement of
 * a measurement and its journal. WNWINI trims trailing blanks from the name and writes a fixed
 * part plus 16 bytes per point. It replaces an existing file under its present letter case, then
 * removes any journal scheduled with it. write_new_measurement is driven through
 * set_replace_check, which injects an errno at a chosen step and path. The journal schedule is
 * shared module state that every case clears.
 */
#include "core/files/wnwini.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "core/choosers/datapath.h"
#include "core/files/crjou.h"
#include "ini_pattern.h"
#include "support/captured_console.h"

namespace {

TEST(Wnwini, WritesVersion31ByteForByteAsTheIndependentFixture) {
  TemporaryWorkDir dirs;
  const PatternIni m(3);
  // The name is passed with trailing blanks; the file appears as CU_FOIL.INI.
  core::WNWINI("CU_FOIL.INI   ", "CU_FOIL.DAT", m.energy, m.signal1, m.signal2, m.signal3, m.ipar, m.rpar,
               core::FixedText<4>("InSb"));
  const std::string written = TemporaryWorkDir::read(dirs.work("CU_FOIL.INI"));
  // With three points the size is 686 + 16 × 3 = 734 bytes.
  EXPECT_EQ(written.size(), 686u + 16u * 3u);
  EXPECT_EQ(written.substr(4, 4), std::string("\x66\x66\x46\x40", 4));  // 3.1 in single precision
  EXPECT_EQ(written, fixture("v31_pattern.ini"));
}

TEST(Wnwini, NoPointsGivesAnEmptyPointsRecord) {
  TemporaryWorkDir dirs;
  for (int n : {0, -3}) {
    SCOPED_TRACE(n);
    PatternIni m(0);
    // Both zero and a negative value here must give the file with no point data.
    m.ipar[5] = n;
    core::WNWINI("EMPTY.INI", "X", m.energy, m.signal1, m.signal2, m.signal3, m.ipar, m.rpar,
                 core::FixedText<4>("Si"));
    const std::string written = TemporaryWorkDir::read(dirs.work("EMPTY.INI"));
    ASSERT_EQ(written.size(), 686u);
    EXPECT_EQ(written.substr(678), std::string(8, '\0'));
  }
}

TEST(Wnwini, ReplacesAnExistingFileOfAnyLetterCaseAndThenItsScheduledJournal) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("cu_foil.ini"), "old measurement");
  TemporaryWorkDir::write(dirs.work("CU_FOIL.JOU"), "old journal");
  // The removal is scheduled under the lowercase name that exists on disk, while WNWINI is given
  // the uppercase one.
  core::schedule_journal_removal(dirs.work("cu_foil.ini"), dirs.work("CU_FOIL.JOU"));
  const PatternIni m(3);
  core::WNWINI("CU_FOIL.INI", "CU_FOIL.DAT", m.energy, m.signal1, m.signal2, m.signal3, m.ipar, m.rpar,
               core::FixedText<4>("InSb"));
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("cu_foil.ini")), fixture("v31_pattern.ini"));
  EXPECT_FALSE(std::filesystem::exists(dirs.work("CU_FOIL.INI")));
  EXPECT_FALSE(std::filesystem::exists(dirs.work("CU_FOIL.JOU")));
  // Only cu_foil.ini remains: no uppercase twin, no journal and no temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dirs.work("")), {}), 1);
}

// A new measurement and its journal are one change: a step that fails
// leaves both old, with the command ended by the message of the failed
// save; once both are new, a journal the chooser scheduled for removal
// goes, unless it is the new journal itself.
TEST(Wnwini, ANewMeasurementAndItsJournalAreOneChange) {
  struct Case {
    const char* what;
    std::optional<core::ReplaceStep> failing_step;
    const char* failing_file;  // the file whose step fails
    const char* scheduled;     // the journal due for removal with A.INI
  };
  const Case cases[] = {
      {"written; the journal due is the new one", std::nullopt, "", "A.JOU"},
      {"written; another journal due goes", std::nullopt, "", "OLD.JOU"},
      {"the measurement's temporary file cannot be written", core::ReplaceStep::kWrite, "A.INI", "OLD.JOU"},
      {"the journal cannot be put in place", core::ReplaceStep::kPutInPlace, "A.JOU", "OLD.JOU"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    TemporaryWorkDir::write(dirs.work("A.INI"), "old measurement");
    TemporaryWorkDir::write(dirs.work("A.JOU"), "old journal\n");
    TemporaryWorkDir::write(dirs.work("OLD.JOU"), "older journal\n");
    core::schedule_journal_removal(dirs.work("A.INI"), dirs.work(c.scheduled));
    const std::string failing = dirs.work(c.failing_file);
    // The hook returns ENOSPC for the chosen step on any path that begins with the failing file's
    // path, and 0 otherwise. An empty failing_step never equals a step, so the first two cases
    // fail nothing.
    core::set_replace_check([&](core::ReplaceStep step, const std::string& path) {
      return step == c.failing_step && path.starts_with(failing) ? ENOSPC : 0;
    });
    const std::string ini = "new measurement";
    std::string ended;
    {
      CapturedConsole console;
      // A failed save ends the command by throwing FatalExit. Its message is kept so it can be
      // compared with write_failure_message for the failing path.
      try {
        core::write_new_measurement("A.INI", core::bytes_of(ini), "A.JOU", "new journal\n");
      } catch (const FatalExit& end) {
        ended = end.message;
      }
    }
    // Clears the hook so later cases and tests write normally.
    core::set_replace_check({});
    const bool written = !c.failing_step;
    EXPECT_EQ(ended, written ? "" : core::write_failure_message(failing, ENOSPC));
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.INI")), written ? ini : "old measurement");
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("A.JOU")), written ? "new journal\n" : "old journal\n");
    // OLD.JOU goes only when both files were written and it was the scheduled journal. When A.JOU
    // itself was scheduled, the new journal stays.
    EXPECT_EQ(std::filesystem::exists(dirs.work("OLD.JOU")), !written || c.scheduled != std::string("OLD.JOU"));
    if (written) {
      // A completed change also clears the schedule entry for A.INI.
      EXPECT_EQ(core::scheduled_journal(dirs.work("A.INI")), "");
    }
    // Schedules persist between calls, so each case starts from an empty schedule.
    core::forget_scheduled_journals();
  }
}

}  // namespace
