/*
 * Checks that SELRED, answered through the chooser script, fills the raw, ini and journal names of
 * the shared ININAM block from the .INI file picked. A cancel leaves those names as they were. No
 * other file of a similar name takes the picked file's place.
 */
#include "core/choosers/selred.h"

#include <gtest/gtest.h>

#include "chooser_session.h"
#include "core/choosers/gtfnam.h"
#include "core/blocks/ininam.h"
#include "support/work_dir.h"
#include "support/fake_console.h"

namespace {

TEST(Selred, SetsTheNamesOfTheReductionOrLeavesThemOnCancel) {
  TemporaryWorkDir dirs;
  TemporaryWorkDir::write(dirs.work("CUFOIL.INI"), "x");
  // ININAM is shared state, so it is reset first; INIFNM is then set so the cancel can be seen
  // leaving it, with RAWNAM still empty.
  core::ININAM = core::Ininam{};
  core::ININAM.INIFNM = "PREV.INI";
  // The first chooser is cancelled and the second answered with cufoil, typed without its
  // extension: the names come back as CUFOIL.INI and CUFOIL.JOU.
  ChooserSession session("file cancel\nfile cufoil\n");
  int status = -1;
  core::SELRED(status);
  EXPECT_EQ(status, core::kCancelled);
  EXPECT_EQ(core::ININAM.INIFNM.trimmed(), "PREV.INI");
  EXPECT_EQ(core::ININAM.RAWNAM.trimmed(), "");
  core::SELRED(status);
  EXPECT_EQ(status, core::kChosen);
  EXPECT_EQ(core::ININAM.RAWNAM.trimmed(), "CUFOIL.INI");
  EXPECT_EQ(core::ININAM.JOUNAM.trimmed(), "CUFOIL.JOU");
  EXPECT_EQ(core::ININAM.INIFNM.trimmed(), "CUFOIL.INI");
  EXPECT_EQ(session.transcript(),
            "chooser: Select file for Data Reduction | .INI file|*.INI| -> cancel\n"
            "chooser: Select file for Data Reduction | .INI file|*.INI| -> " + dirs.work("cufoil") + "\n");
}

// The measurement reduced is the one picked, whatever its name holds: no
// other file of a similar name is read or written.
TEST(Selred, TheNamesAreThoseOfTheFilePicked) {
  struct Case {
    const char* what;
    const char* script;
    const char* ini;
    const char* journal;
  };
  // Blanks inside a name are kept, while the journal name keeps the picked name only up to its
  // first dot: CU.K2.INI gives CU.JOU.
  const Case cases[] = {
      {"blanks inside", "file \"my  cu.ini\"", "MY  CU.INI", "MY  CU.JOU"},
      {"two dots", "file cu.k2.ini", "CU.K2.INI", "CU.JOU"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryWorkDir dirs;
    // Files of similar names sit beside the picked one, so a name that lost its blanks or a dotted
    // part would land on one of them.
    for (const char* other : {"my  cu.ini", "MY.INI", "MY CU.INI", "CU.INI", "cu.k2.ini"})
      TemporaryWorkDir::write(dirs.work(other), "x");
    ChooserSession session(std::string(c.script) + "\n");
    FakeConsole console;
    int status = -1;
    core::SELRED(status);
    EXPECT_EQ(status, core::kChosen);
    EXPECT_EQ(core::ININAM.RAWNAM.trimmed(), c.ini);
    EXPECT_EQ(core::ININAM.INIFNM.trimmed(), c.ini);
    EXPECT_EQ(core::ININAM.JOUNAM.trimmed(), c.journal);
  }
}

}  // namespace
